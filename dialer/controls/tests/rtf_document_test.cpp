// Reading and writing the call script's RTF without a window: what word processors write is
// read, what the editor writes reads back the same.
#include "dialer/controls/rtf_document.h"

#include <gtest/gtest.h>

#include <random>

using namespace dialer::controls;

namespace {

RtfRun MakeRun(const std::string& text, RtfRunStyle style = {}) {
  return RtfRun{text, style};
}

// The document is compared whole, so a format, indent or character lost by either WriteRtf or
// ParseRtf fails here. Neighbouring runs differ in style on purpose: the reader joins runs of one
// format, and equal neighbours would come back as a single run.
TEST(RtfDocument, WhatIsWrittenReadsBackTheSame) {
  RtfRunStyle bold;
  bold.bold = true;
  RtfRunStyle fancy;
  fancy.italic = fancy.underline = fancy.strikeout = true;
  fancy.face = "Courier New";
  fancy.halfPoints = 28;
  fancy.colour = 0x0000C0;  // dark red
  RtfRunStyle blue;
  // Colours keep red in the lowest byte and blue in the highest, so 0xFF0000 is blue and not red.
  blue.colour = 0xFF0000;

  RtfDocument document;
  RtfParagraph greeting;
  greeting.alignment = RtfAlignment::kCenter;
  greeting.runs = {MakeRun("Hello "), MakeRun("{$first_name}", bold),
                   MakeRun(",\tthanks \\ café € 𝄞")};
  RtfParagraph item;
  item.bullet = true;
  item.leftTwips = 360;
  // A negative first-line indent hangs the first line to the left of the others: 360 - 160 puts it
  // at 200 twips, ten points from the margin.
  item.firstLineTwips = -160;
  item.runs = {MakeRun("Ask about ", fancy), MakeRun("the offer", blue)};
  // A paragraph without runs must survive as a blank line, neither dropped nor merged with its
  // neighbours.
  RtfParagraph empty;
  RtfParagraph closing;
  closing.alignment = RtfAlignment::kJustify;
  closing.runs = {MakeRun("Bye")};
  document.paragraphs = {greeting, item, empty, closing};

  const std::string rtf = WriteRtf(document, "Arial");
  // With a start position of 0, rfind can match at the very beginning only, which makes this a
  // prefix test.
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(ParseRtf(rtf), document) << rtf;
}

// The shape WordPad gives a short script: tables, a generator group, a bulleted line, escapes.
std::string WordProcessorScript() {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{"
         "\\f0\\fnil\\fcharset0 "
         "Calibri;}{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss Tahoma;}}\r\n"
         "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
         "\\pard\\sa200\\sl276\\slmult1\\qc\\f0\\fs22\\lang9 Hi \\b \\{$first_name\\}\\b0 "
         "!\\par\r\n"
         "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
         "\\fi-360\\li720\\cf1\\f2 Caf\\'e9 \\u8364?5\\cf0\\par\r\n"
         "\\pard\\i\\ul Under\\ulnone  plain{\\pict\\wmetafile8 0102030405}\\i0\\par\r\n}\r\n";
}

TEST(RtfDocument, ReadsWhatAWordProcessorWrites) {
  const std::string rtf = WordProcessorScript();
  const RtfDocument document = ParseRtf(rtf);
  // The line breaks in the source make no paragraphs, and the last \par ends the third without
  // opening a fourth. An assertion is needed here, because the checks below index into the list.
  ASSERT_EQ(document.paragraphs.size(), 3u);

  const RtfParagraph& first = document.paragraphs[0];
  EXPECT_EQ(first.alignment, RtfAlignment::kCenter);
  EXPECT_FALSE(first.bullet);
  EXPECT_EQ(first.Text(), "Hi {$first_name}!");
  // Switching bold on and off around the placeholder splits the line into "Hi ", "{$first_name}"
  // and "!".
  ASSERT_EQ(first.runs.size(), 3u);
  EXPECT_TRUE(first.runs[1].style.bold);
  EXPECT_FALSE(first.runs[2].style.bold);
  EXPECT_EQ(first.runs[0].style.face, "");  // the default font
  EXPECT_EQ(first.runs[0].style.halfPoints, 22);

  const RtfParagraph& second = document.paragraphs[1];
  EXPECT_TRUE(second.bullet);
  // The \pard that opens this paragraph clears the \qc of the one before; without that reset the
  // centring would carry over.
  EXPECT_EQ(second.alignment, RtfAlignment::kLeft);
  EXPECT_EQ(second.firstLineTwips, -360);
  EXPECT_EQ(second.leftTwips, 720);
  EXPECT_EQ(second.Text(), "Café €5");
  EXPECT_EQ(second.runs[0].style.face, "Tahoma");
  // \cf1 is red 255, which lands in the lowest byte: 0x0000FF.
  EXPECT_EQ(second.runs[0].style.colour, 0x0000FFu);

  const RtfParagraph& third = document.paragraphs[2];
  EXPECT_FALSE(third.bullet);
  EXPECT_EQ(third.Text(), "Under plain");  // the picture shows no text
  EXPECT_TRUE(third.runs[0].style.underline);
  EXPECT_FALSE(third.runs[1].style.underline);
  EXPECT_TRUE(third.runs[1].style.italic);
}

TEST(RtfDocument, TextThatIsNotRtfIsReadAsLines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR LF, a lone LF and a lone CR each end one line. A final line end opens no empty line after
  // it, while two in a row leave one between them. Empty text gives no paragraph at all, and an
  // opening brace alone does not make the text RTF.
  const Case cases[] = {
      {"", {}},
      {"one line", {"one line"}},
      {"first\r\nsecond\n", {"first", "second"}},
      {"a\n\nb", {"a", "", "b"}},
      {"old\rmac\r\nmixed", {"old", "mac", "mixed"}},
      {"{not rtf}", {"{not rtf}"}},
  };
  for (const Case& c : cases) {
    const RtfDocument document = ParseRtf(c.text);
    std::vector<std::string> lines;
    for (const RtfParagraph& paragraph : document.paragraphs) lines.push_back(paragraph.Text());
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

// Text goes on being read after the outermost group has closed, which is how " more" joins "bold".
// The escape \'4 has one hex digit where two are needed, so it adds nothing and "next " ends at
// its space.
TEST(RtfDocument, DamagedRtfGivesWhatCouldBeRead) {
  // Unclosed groups, a cut escape and a stray closing brace must not stop the reader.
  const RtfDocument document = ParseRtf("{\\rtf1 {\\b bold}} more}}\\par next \\'4");
  ASSERT_EQ(document.paragraphs.size(), 2u);
  EXPECT_EQ(document.paragraphs[0].Text(), "bold more");
  EXPECT_EQ(document.paragraphs[1].Text(), "next ");
}

// The document with neighbouring runs of one format joined, as the reader gives them.
RtfDocument Joined(RtfDocument document) {
  // The parameter is a copy, so joining leaves the caller's document as it was.
  for (RtfParagraph& paragraph : document.paragraphs) {
    std::vector<RtfRun> runs;
    for (const RtfRun& run : paragraph.runs) {
      // Three plain runs "before ", "x" and " after" become one run "before x after"; a bold "x"
      // in the middle would keep all three apart.
      if (!runs.empty() && runs.back().style == run.style) {
        runs.back().text += run.text;
      } else {
        runs.push_back(run);
      }
    }
    paragraph.runs = runs;
  }
  return document;
}

TEST(RtfDocument, EachFormatReadsBackAlone) {
  struct Case {
    const char* name;
    RtfRunStyle style;
    RtfParagraph paragraph;
  };
  // Starts from the default style and applies one change, so each case below differs from plain
  // text in just the field it names.
  auto style = [](auto change) {
    RtfRunStyle s;
    change(s);
    return s;
  };
  auto paragraph = [](auto change) {
    RtfParagraph p;
    change(p);
    return p;
  };
  // The colour 0x00336699 has a different value in each channel, so swapped red and blue would
  // show. Black is tried as well, because a colour of 0 must also come back as 0.
  const Case cases[] = {
      {"plain", {}, {}},
      {"bold", style([](RtfRunStyle& s) { s.bold = true; }), {}},
      {"italic", style([](RtfRunStyle& s) { s.italic = true; }), {}},
      {"underline", style([](RtfRunStyle& s) { s.underline = true; }), {}},
      {"strike-out", style([](RtfRunStyle& s) { s.strikeout = true; }), {}},
      {"face", style([](RtfRunStyle& s) { s.face = "Times New Roman"; }), {}},
      {"size", style([](RtfRunStyle& s) { s.halfPoints = 36; }), {}},
      {"colour", style([](RtfRunStyle& s) { s.colour = 0x00336699; }), {}},
      {"black", style([](RtfRunStyle& s) { s.colour = 0; }), {}},
      {"right", {}, paragraph([](RtfParagraph& p) { p.alignment = RtfAlignment::kRight; })},
      {"centre", {}, paragraph([](RtfParagraph& p) { p.alignment = RtfAlignment::kCenter; })},
      {"justify", {}, paragraph([](RtfParagraph& p) { p.alignment = RtfAlignment::kJustify; })},
      {"bullet", {}, paragraph([](RtfParagraph& p) {
         p.bullet = true;
         p.leftTwips = 360;
         p.firstLineTwips = -160;
       })},
  };
  for (const Case& c : cases) {
    RtfDocument document;
    RtfParagraph p = c.paragraph;
    // The styled run stands between two plain ones, so a format that starts too early or is not
    // switched off spills into a neighbour and fails the comparison. Its text carries braces and a
    // backslash to be escaped under every format.
    p.runs = {MakeRun("before "), MakeRun("{$first_name} \\ {x}", c.style), MakeRun(" after")};
    document.paragraphs = {p};
    const std::string rtf = WriteRtf(document);
    // In the cases that change only the paragraph, all three runs share one style and the reader
    // returns a single run, so the expected document is joined first.
    EXPECT_EQ(ParseRtf(rtf), Joined(document)) << c.name << "\n" << rtf;
  }
}

// Sizes and indents at and past the integer limits, as a damaged or hostile script holds them,
// are pulled into RTF's 16-bit range, so the editor's sums of them stay whole.
TEST(RtfDocument, NumbersPastTheirRangeArePulledIntoIt) {
  struct Case {
    const char* rtf;
    int halfPoints, left, firstLine;
  };
  // Sizes are held to 0 to 32767 and indents to -32767 to 32767. The twenty-digit numbers do not
  // fit even 64 bits, so the limit must hold while the digits are being read. Where no \fs is
  // given the size is 0, and the last row shows that ordinary values pass unchanged.
  const Case cases[] = {
      {"{\\rtf1 \\fs2147483647 x}", 32767, 0, 0},
      {"{\\rtf1 \\fs-2147483648 x}", 0, 0, 0},
      {"{\\rtf1 \\fs99999999999999999999 x}", 32767, 0, 0},
      {"{\\rtf1 \\li2147483647\\fi2147483647 x}", 0, 32767, 32767},
      {"{\\rtf1 \\li-2147483648\\fi-2147483648 x}", 0, -32767, -32767},
      {"{\\rtf1 \\li-99999999999999999999\\fi99999999999999999999 x}", 0, -32767, 32767},
      {"{\\rtf1 \\fs24\\li720\\fi-360 x}", 24, 720, -360},
  };
  for (const Case& c : cases) {
    // Adds the case's RTF to any failure below, since the checks themselves print only numbers.
    SCOPED_TRACE(c.rtf);
    const RtfDocument document = ParseRtf(c.rtf);
    ASSERT_EQ(document.paragraphs.size(), 1u);
    const RtfParagraph& paragraph = document.paragraphs[0];
    ASSERT_EQ(paragraph.runs.size(), 1u);
    EXPECT_EQ(paragraph.runs[0].style.halfPoints, c.halfPoints);
    EXPECT_EQ(paragraph.leftTwips, c.left);
    EXPECT_EQ(paragraph.firstLineTwips, c.firstLine);
  }
}

TEST(RtfDocument, GroupsScopeTheirFormats) {
  const RtfDocument document = ParseRtf("{\\rtf1 a{\\b b{\\i c}d}e{\\ul{{f}}}g}");
  ASSERT_EQ(document.paragraphs.size(), 1u);
  const auto& runs = document.paragraphs[0].runs;
  // Each run is spelled as its text, its format letters and a space. Here c inherits bold from the
  // group around it and adds italic, d is back to bold alone, and f keeps the underline through
  // two inner groups that set nothing.
  std::string shape;
  for (const RtfRun& run : runs) {
    shape += run.text + (run.style.bold ? "B" : "") + (run.style.italic ? "I" : "") +
             (run.style.underline ? "U" : "") + " ";
  }
  EXPECT_EQ(shape, "a bB cBI dB e fU g ");
}

// In code page 1252 the byte E9 is é, 80 is € and 93 and 94 are the curly quotes. E9 followed by a
// space is no valid UTF-8 sequence, so the code page decides.
TEST(RtfDocument, EightBitSourceText) {
  // Raw bytes above 0x7F: UTF-8 where they form it, else the declared Windows code page.
  EXPECT_EQ(ParseRtf("{\\rtf1\\ansi\\ansicpg1252 caf\xE9 \x80 \x93x\x94}").PlainText(),
            "café € “x”");
  EXPECT_EQ(ParseRtf("{\\rtf1 caf\xC3\xA9 \xE2\x82\xAC}").PlainText(), "café €");
}

TEST(RtfDocument, UnicodeEscapes) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1 \\u8364?}", "€"},
      {"{\\rtf1 caf\\u233?s}", "cafés"},
      {"{\\rtf1 \\u-10188?\\u-8930?}", "𝄞"},       // a surrogate pair, negative as RTF writes it
      {"{\\rtf1 \\uc2 \\u233XYz}", "éz"},          // two fallback characters skipped
      {"{\\rtf1 \\u233\\'e9z}", "éz"},             // a hex escape as the fallback
      {"{\\rtf1 \\uc0 \\u1488\\u1489 }", "אב"},    // no fallback at all
      {"{\\rtf1 {\\uc2 \\u233XY}\\u233?}", "éé"},  // \uc ends with its group
  };
  for (const Case& c : cases) {
    const RtfDocument document = ParseRtf(c.rtf);
    EXPECT_EQ(document.PlainText(), c.text) << c.rtf;
  }
  // Text outside Windows-1252 is written as \u escapes and read back.
  RtfDocument document;
  RtfParagraph p;
  p.runs = {MakeRun("Grüße € 𝄞 אב")};
  document.paragraphs = {p};
  const std::string rtf = WriteRtf(document);
  EXPECT_NE(rtf.find("\\u"), std::string::npos);
  EXPECT_EQ(ParseRtf(rtf), document);
}

// A script written by the editor, used as the base of the damaged-file tests.
std::string Fixture() {
  RtfRunStyle bold;
  bold.bold = true;
  bold.colour = 0x0000FF;
  RtfRunStyle face;
  face.face = "Courier New";
  face.halfPoints = 20;
  RtfDocument document;
  RtfParagraph first;
  first.alignment = RtfAlignment::kCenter;
  first.runs = {MakeRun("Hello "), MakeRun("{$first_name}", bold), MakeRun(", café €")};
  RtfParagraph second;
  second.bullet = true;
  second.leftTwips = 360;
  second.firstLineTwips = -160;
  // The character above U+FFFF puts a surrogate pair into the file, so a cut or an edit can also
  // fall between its halves.
  second.runs = {MakeRun("Ask about ", face), MakeRun("the offer 𝄞")};
  RtfParagraph third;
  third.runs = {MakeRun("Bye\tnow")};
  document.paragraphs = {first, second, third};
  return WriteRtf(document);
}

TEST(RtfDocument, AFileCutAnywhereGivesItsBeginning) {
  const std::string rtf = Fixture();
  const RtfDocument whole = ParseRtf(rtf);
  ASSERT_EQ(whole.paragraphs.size(), 3u);
  // Runs from the empty file to the complete one, so each byte position is tried as the end,
  // inside control words, escapes and tables alike.
  for (size_t length = 0; length <= rtf.size(); ++length) {
    const RtfDocument cut = ParseRtf(rtf.substr(0, length));
    ASSERT_LE(cut.paragraphs.size(), whole.paragraphs.size()) << length;
    // Every paragraph the cut file finished is whole.
    for (size_t i = 0; i + 1 < cut.paragraphs.size(); ++i) {
      // The last paragraph is left out, because the cut may fall inside it. Comparing i + 1 with
      // the size, instead of i with size - 1, keeps an empty document from wrapping round to a
      // huge count.
      EXPECT_EQ(cut.paragraphs[i], whole.paragraphs[i]) << "cut at " << length;
    }
  }
}

TEST(RtfDocument, MutatedFilesAreReadWithoutFailing) {
  // Random damage to a real script: bytes flipped, dropped, doubled, braces and backslashes
  // thrown in. Whatever is read must write out and read back the same.
  const std::string base = Fixture() + WordProcessorScript();
  // The fixed seed makes every run try the same damage, so a failing round can be repeated.
  std::mt19937 random(20261214);
  const std::string specials = "{}\\\\'*;0123456789-u?";
  for (int round = 0; round < 3000; ++round) {
    std::string text = base;
    const int edits = 1 + static_cast<int>(random() % 8);
    // The test for empty text protects the remainder by text.size() below from a division by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: text[at] = static_cast<char>(random() % 256); break;
        case 1: text.erase(at, 1 + random() % 12); break;
        case 2: text.insert(at, 1, specials[random() % specials.size()]); break;
        // Copies up to 15 bytes from this position and puts them in front of themselves, which can
        // double a brace or a whole control word.
        case 3: text.insert(at, text.substr(at, random() % 16)); break;
      }
    }
    const RtfDocument read = ParseRtf(text);
    const RtfDocument again = ParseRtf(WriteRtf(read));
    // No expected text exists for random damage, so the first reading is the measure for the
    // second. Only the plain text is compared, not the formats.
    ASSERT_EQ(again.PlainText(), read.PlainText()) << "round " << round << "\n" << text;
  }
}

}  // namespace
