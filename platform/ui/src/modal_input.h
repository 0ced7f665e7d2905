// What a modal dialog takes from the program's other windows while it runs. The toolkit's grab
// gives it the input of every window of the program, and the kit has it stand above every one of
// them, as a question the person must answer first (but above no other program's window:
// `modal_stacking.h`). A window that stands on its own (a modeless window without an owner, such
// as the wave editor's Record dialog) keeps its input beside a modal dialog that is not its own, as
// the programs need: the recording it runs can be paused and stopped while a dialog of the main
// window (a plug-in's, an effect's) is open. A modal dialog of its own, or one without an owner,
// takes its input too.
#pragma once

class wxTopLevelWindow;

namespace ui::detail {

// Starts following the program's modal dialogs; the kit calls it once, as the toolkit starts.
void WatchModalDialogs();

// The kit calls it for each modeless top-level window made without an owner.
void StandsOnItsOwn(wxTopLevelWindow* window);

}  // namespace ui::detail
