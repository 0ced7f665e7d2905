// The tool's command line: one argument of the form "--install", "--start" or "--delete".
#pragma once

#include <string>
#include <vector>

namespace stalvin {

enum class Command { None, Install, Start, Delete };

// Examines the arguments (without the program name) in order, as the tool always has:
// an argument counts only when it begins with '-' and has a second character; from its second
// character on, the word after the next '-' is compared (case-sensitively) with the commands, and
// the search goes on after the word's first character when it is none of them. An empty word ends
// the examination of all arguments. The first recognised command wins.
Command ParseCommand(const std::vector<std::string>& args);

}  // namespace stalvin
