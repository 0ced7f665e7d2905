// The one rule for what counts as a complaint of our window kit or of the toolkit beneath it,
// for every test: a built program a test starts is judged by the lines it writes to standard
// error (program_output.h), and a windowed test program by each message the kit hands on in
// its own process, given as the same line (ui_toolkit_problem_checks). Each complaint is a
// fault of ours or a call the toolkit refused, which a person would meet as a box that ends the
// program or as a window that is not what it should be.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Whether the line is a complaint:
//  - a failed assertion as the kit writes it (ui::ReportToolkitProblems):
//    "<file>(<line>): assertion failed in <function>(): <condition>";
//  - a critical message of GLib, GDK or GTK: "<domain>-CRITICAL **: <message>", without a domain
//    "** CRITICAL **: <message>" (GLib puts the program and a time around it);
//  - a warning of GTK: "Gtk-WARNING **: <message>";
//  - a debug message of wx, a call the toolkit could not carry out: "Debug: <message>" at the
//    start of the line, after the time wx may put before it.
// The few passed over are in toolkit_complaints.cpp, each with its reason.
bool IsToolkitComplaint(const std::string& line);

// The lines of `output` that are complaints, in their order.
std::vector<std::string> ToolkitComplaints(const std::string& output);

}  // namespace test_support
