// Reading and writing the call script's RTF without a window: what word processors write is
// read, what the editor writes reads back the same.
#include "controls/RtfDocument.h"

#include <gtest/gtest.h>

using namespace dialer::controls;

namespace {

RtfRun MakeRun(const std::string& text, RtfRunStyle style = {}) {
  return RtfRun{text, style};
}

TEST(RtfDocument, WhatIsWrittenReadsBackTheSame) {
  RtfRunStyle bold;
  bold.bold = true;
  RtfRunStyle fancy;
  fancy.italic = fancy.underline = fancy.strikeout = true;
  fancy.face = "Courier New";
  fancy.halfPoints = 28;
  fancy.colour = 0x0000C0;  // dark red
  RtfRunStyle blue;
  blue.colour = 0xFF0000;

  RtfDocument document;
  RtfParagraph greeting;
  greeting.alignment = RtfAlignment::kCenter;
  greeting.runs = {MakeRun("Hello "), MakeRun("{$first_name}", bold),
                   MakeRun(",\tthanks \\ café € 𝄞")};
  RtfParagraph item;
  item.bullet = true;
  item.leftTwips = 360;
  item.firstLineTwips = -160;
  item.runs = {MakeRun("Ask about ", fancy), MakeRun("the offer", blue)};
  RtfParagraph empty;
  RtfParagraph closing;
  closing.alignment = RtfAlignment::kJustify;
  closing.runs = {MakeRun("Bye")};
  document.paragraphs = {greeting, item, empty, closing};

  const std::string rtf = WriteRtf(document, "Arial");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(ParseRtf(rtf), document) << rtf;
}

TEST(RtfDocument, ReadsWhatAWordProcessorWrites) {
  // The shape WordPad gives a short script: tables, a generator group, a bulleted line, escapes.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
      "Calibri;}{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss Tahoma;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\sa200\\sl276\\slmult1\\qc\\f0\\fs22\\lang9 Hi \\b \\{$first_name\\}\\b0 !\\par\r\n"
      "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
      "\\fi-360\\li720\\cf1\\f2 Caf\\'e9 \\u8364?5\\cf0\\par\r\n"
      "\\pard\\i\\ul Under\\ulnone  plain{\\pict\\wmetafile8 0102030405}\\i0\\par\r\n}\r\n";
  const RtfDocument document = ParseRtf(rtf);
  ASSERT_EQ(document.paragraphs.size(), 3u);

  const RtfParagraph& first = document.paragraphs[0];
  EXPECT_EQ(first.alignment, RtfAlignment::kCenter);
  EXPECT_FALSE(first.bullet);
  EXPECT_EQ(first.Text(), "Hi {$first_name}!");
  ASSERT_EQ(first.runs.size(), 3u);
  EXPECT_TRUE(first.runs[1].style.bold);
  EXPECT_FALSE(first.runs[2].style.bold);
  EXPECT_EQ(first.runs[0].style.face, "");  // the default font
  EXPECT_EQ(first.runs[0].style.halfPoints, 22);

  const RtfParagraph& second = document.paragraphs[1];
  EXPECT_TRUE(second.bullet);
  EXPECT_EQ(second.alignment, RtfAlignment::kLeft);
  EXPECT_EQ(second.firstLineTwips, -360);
  EXPECT_EQ(second.leftTwips, 720);
  EXPECT_EQ(second.Text(), "Café €5");
  EXPECT_EQ(second.runs[0].style.face, "Tahoma");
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
  const Case cases[] = {
      {"", {}},
      {"one line", {"one line"}},
      {"first\r\nsecond\n", {"first", "second"}},
      {"a\n\nb", {"a", "", "b"}},
      {"{not rtf}", {"{not rtf}"}},
  };
  for (const Case& c : cases) {
    const RtfDocument document = ParseRtf(c.text);
    std::vector<std::string> lines;
    for (const RtfParagraph& paragraph : document.paragraphs) lines.push_back(paragraph.Text());
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(RtfDocument, DamagedRtfGivesWhatCouldBeRead) {
  // Unclosed groups, a cut escape and a stray closing brace must not stop the reader.
  const RtfDocument document = ParseRtf("{\\rtf1 {\\b bold}} more}}\\par next \\'4");
  ASSERT_EQ(document.paragraphs.size(), 2u);
  EXPECT_EQ(document.paragraphs[0].Text(), "bold more");
  EXPECT_EQ(document.paragraphs[1].Text(), "next ");
}

}  // namespace
