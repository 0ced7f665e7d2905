#include "stalvin/command_line.h"

namespace stalvin {
namespace {

Command CommandFor(const std::string& word) {
  if (word == "install") return Command::Install;
  if (word == "start") return Command::Start;
  if (word == "delete") return Command::Delete;
  return Command::None;
}

}  // namespace

Command ParseCommand(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.size() < 2 || arg[0] != '-') continue;
    size_t from = 1;
    while (true) {
      const size_t dash = arg.find('-', from);
      if (dash == std::string::npos) break;
      const std::string word = arg.substr(dash + 1);
      if (word.empty()) return Command::None;  // "--" or a trailing dash ends the examination
      const Command c = CommandFor(word);
      if (c != Command::None) return c;
      from = dash + 2;  // go on after the word's first character
    }
  }
  return Command::None;
}

}  // namespace stalvin
