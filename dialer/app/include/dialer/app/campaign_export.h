// Writing the contact list out: the 19-column CSV export (also the CSV report), the campaign file
// the save thread writes, and the default names the file dialogs offer. Display-free; the main
// window's commands call these with the paths the user chose.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "dialer/foundation/contact_record.h"

namespace foundation {
class ContactList;
class ContactStore;
}  // namespace foundation

namespace dialer {

// The header row; the Report menu's CSV report spells the 17th title "Call time & date".
std::vector<std::string> CsvExportHeader(bool lowerCaseDate = false);
// The 19 values of a contact, with every comma turned into "|" and every line feed into a space.
std::vector<std::string> CsvExportRow(const foundation::ContactRecord& record);
// Writes the header and one row per contact of the list (UTF-16LE with a byte-order mark) into
// a temporary beside `path` that replaces the file only when whole (a new file is owner-only).
// Throws foundation::CFileException when it cannot write. `progress` (may be empty) hears the count
// written every few thousand rows. Answers the number of rows written.
int WriteContactsCsv(const std::string& path, const foundation::ContactList& contacts,
                     bool lowerCaseDate = false,
                     const std::function<void(int written)>& progress = {});

// How often the writers above report their progress.
inline constexpr int kProgressEveryRows = 5000;

// Writes every contact of the list into a new campaign at `path` (its .xml and the database beside
// it, created when missing) in one transaction and leaves the store open on it. A file at `path`
// is replaced by the new campaign's, whatever it held (the save dialogs ask first), and a
// database beside it that already holds rows is emptied first, so writing over an older campaign
// never doubles rows.
// `progress` (may be empty) hears the count written every few thousand rows. Answers the number
// of rows written, or -1 when the campaign did not open or a statement failed (a full disk): the
// save stops there, the transaction is rolled back, so the database keeps its earlier rows, and
// the store's reporter has heard the one failure.
int SaveContactsToCampaign(foundation::ContactStore& store, const foundation::ContactList& contacts,
                           const std::string& path,
                           const std::function<void(int written)>& progress = {});

// True when both paths name the same existing file (or are the same text).
bool IsSameFile(const std::string& a, const std::string& b);

// "%Y-%m-%d-Campaign": the export dialogs' initial name.
std::string DefaultExportName(std::time_t when);
// "Campaign-%Y-%m-%d_%H-%M-%S.xml": the campaign created when contacts are added with none open.
std::string DefaultCampaignName(std::time_t when);
// "%m_%d_%Y-%H_%M_%S-Report.html": the web report's initial name.
std::string DefaultReportName(std::time_t when);

}  // namespace dialer
