// Filling the call script's placeholders with the contact on the line.
#include "dialer/windows/call_script_placeholders.h"

#include <gtest/gtest.h>

namespace dialer {
namespace {

using controls::RtfDocument;
using controls::RtfParagraph;
using controls::RtfRun;
using controls::RtfRunStyle;
using foundation::ContactRecord;

// Builds one paragraph per string, each with a single run in the default style. An empty string
// gives a paragraph without runs.
RtfDocument Lines(const std::vector<std::string>& lines) {
  RtfDocument document;
  for (const std::string& line : lines) {
    RtfParagraph paragraph;
    if (!line.empty()) paragraph.runs.push_back({line, {}});
    document.paragraphs.push_back(paragraph);
  }
  return document;
}

// The values all differ, so a placeholder filled from the wrong field shows up in the text.
ContactRecord Anna() {
  ContactRecord c;
  c.fname = "Anna";
  c.lname = "Berg";
  c.phone = "5551234";
  c.email = "anna@example.org";
  c.company = "Acme";
  c.jobtitle = "Buyer";
  c.street = "1 Main St";
  c.city = "Springfield";
  c.state = "IL";
  c.country = "US";
  c.zip = "62701";
  c.website = "acme.example";
  c.fax = "5559999";
  c.others = "VIP";
  return c;
}

TEST(CallScriptPlaceholders, EveryPlaceholderTakesItsFieldIgnoringCase) {
  RtfDocument script = Lines({
      "Hello {$First_Name} {$LAST_NAME}, {$first_name} again!",
      "{$phone} {$email} {$company} {$job} {$address}",
      "{$city} {$state} {$country} {$zip} {$website} {$fax} {$other}",
      "{$unknown} stays",
  });
  // Each replacement counts, not each kind of placeholder: 3 in the first line, 5 in the second
  // and 7 in the third make 15. The unknown one is left alone and not counted.
  EXPECT_EQ(FillPlaceholders(script, Anna()), 15);
  EXPECT_EQ(script.PlainText(),
            "Hello Anna Berg, Anna again!\n"
            "5551234 anna@example.org Acme Buyer 1 Main St\n"
            "Springfield IL US 62701 acme.example 5559999 VIP\n"
            "{$unknown} stays");
}

TEST(CallScriptPlaceholders, AValueHoldingAPlaceholderIsInsertedAsItIs) {
  // Searching again from the replaced match would find the inserted value forever.
  ContactRecord tricky = Anna();
  tricky.fname = "{$first_name}";
  tricky.lname = "x{$LAST_NAME}{$last_name}";
  tricky.city = "{$state}";  // a later placeholder still replaces what a value brought in
  // The first two names are replaced by their own text and the search moves on past it. {$city}
  // turns into {$state}, which is filled in its turn and ends as "IL".
  RtfDocument script = Lines({"{$first_name}/{$first_name} {$last_name} {$city}"});
  FillPlaceholders(script, tricky);
  EXPECT_EQ(script.PlainText(), "{$first_name}/{$first_name} x{$LAST_NAME}{$last_name} IL");
}

TEST(CallScriptPlaceholders, FormatsAroundTheReplacementStay) {
  RtfRunStyle bold;
  bold.bold = true;
  RtfDocument script;
  RtfParagraph line;
  // The placeholder spans a plain and a bold run; the text after it is italic.
  RtfRunStyle italic;
  italic.italic = true;
  // "{$first_name}" starts in the plain run, so "Anna" takes the plain style and joins "Hi ". The
  // bold run held nothing but the rest of the placeholder and disappears, which leaves two of the
  // three runs.
  line.runs = {{"Hi {$first", {}}, {"_name}", bold}, {"!", italic}};
  script.paragraphs.push_back(line);
  FillPlaceholders(script, Anna());
  ASSERT_EQ(script.paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(script.paragraphs[0].runs[0], (RtfRun{"Hi Anna", {}}));
  EXPECT_EQ(script.paragraphs[0].runs[1], (RtfRun{"!", italic}));
}

TEST(CallScriptPlaceholders, WholeWordSearch) {
  // The "b" right after the closing brace does not spoil the match.
  EXPECT_EQ(FindWholeWordNoCase("a {$ZIP}b", "{$zip}", 0), 2u);
  EXPECT_EQ(FindWholeWordNoCase("cat concat", "cat", 1), std::string::npos);
  // From position 1 the search passes the "cat" at 7, which is the end of "concat", and finds the
  // one at 11.
  EXPECT_EQ(FindWholeWordNoCase("cat concat cat", "CAT", 1), 11u);
  EXPECT_EQ(FindWholeWordNoCase("{$zi", "{$zip}", 0), std::string::npos);
  // An empty search text is never found, unlike with std::string::find, which would return 0.
  EXPECT_EQ(FindWholeWordNoCase("anything", "", 0), std::string::npos);
}

}  // namespace
}  // namespace dialer
