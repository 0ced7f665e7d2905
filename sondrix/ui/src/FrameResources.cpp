/*
 * Fills the shared resource table with the main frame's strings, so that menus, bars and messages
 * can look them up by id. The work is done once per process, however often it is asked for.
 */
#include "sondrix/FrameResources.h"

#include "sondrix/CommandIds.h"
#include "sondrix/Resources.h"
#include "ui/frame.h"
#include "ui/resources.h"

#include <mutex>

namespace sondrix {

void RegisterFrameResources() {
  static std::once_flag once;
  // Callers that arrive during the first run wait until it has finished, so none of them sees a
  // half-filled table.
  std::call_once(once, [] {
    RegisterResources();
    ui::Resources& r = ui::GetResources();
    // Newlines separate fields within a text. Command texts hold the status bar prompt, then the
    // tooltip; the document type text holds seven fields, the first of them empty.
    const struct {
      UINT id;
      const char* text;
    } texts[] = {
        {IDR_SONDRIXTYPE,
         "\nSondrix\nSondrix\nWave Files (*.wav)\n.wav\nSondrix.Document\nSondrix Document"},
        {IDS_CANT_INIT_COM, "Can't initialize COM."},
        {IDS_HELP_FILE_MISSING, "Can't find help file '%1'."},
        {232, "Audio Files"},
        {61442, "All Files (*.*)"},
        {366, "Insert"},
        {367, "Insert Channel"},
        {124, "Navigation"},
        {132, "Pitch"},
        {145, "Volume"},
        {236, "History"},
        {274, "Meters"},
        {324, "Results"},
        {333, "Spectrum"},
        {358, "Toolbar"},
        {359, "Transport"},
        {ID_FILE_NEW, "Create a voice file\nNew"},
        {ID_FILE_OPEN, "Open an existing voice file\nOpen"},
        {ID_FILE_SAVE, "Save the active voice file\nSave"},
        {ID_TRANSPORT_RECORD, "Start or stop recording\nRecord"},
        {ID_EDIT_FIND_ZERO_CROSSING,
         "Move cursor and selection to nearest zero crossing\nFind Zero Crossing"},
        {ID_REPEAT_LAST_PLUGIN, "Repeat most recently used plugin\nRepeat Last Plugin"},
        {ID_APP_EXIT, "Quit the application; prompts to save files\nExit"},
    };
    for (const auto& t : texts) r.AddString(t.id, t.text);
  });
}

}  // namespace sondrix
