#pragma once

#include <optional>
#include <string>

namespace stalvin {

// The folder of the running program, ending with '/', or the errno when it cannot be read.
struct OwnFolder {
  std::string path;
  int error = 0;
};
OwnFolder ReadOwnFolder();

}  // namespace stalvin
