#pragma once
// Turns the engine's verdicts and actions into the fixed-size vx_event records the host
// receives.
#include <cstddef>
#include <string_view>

#include "call_state_machine.h"
#include "rules_classifier.h"
#include "voxtrel.h"
#include "voxtrel/asr_engine.h"

namespace voxtrel {

// Copies `text` into a field of `size` bytes, NUL-terminated. A text that does not fit is
// cut before the UTF-8 character that would be split, so the field stays valid UTF-8.
void CopyEventText(char* field, size_t size, std::string_view text);

// The exported vx_action code of an internal action type (reserved and unknown types: 0).
int ExportedActionCode(int type);

vx_event MakeVerdictEvent(const AsrResult& result, const Verdict& verdict);
vx_event MakeActionEvent(const Action& action);

}  // namespace voxtrel
