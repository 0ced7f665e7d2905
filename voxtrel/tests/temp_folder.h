#pragma once
// A private temporary folder for one test, removed with everything in it.
#include "test_support/temp_folder.h"

namespace voxtrel::testing {

using test_support::TempFolder;

}  // namespace voxtrel::testing
