#include "sondrix/FrameResources.h"

#include "sondrix/Resources.h"
#include "ui/resources.h"

#include <mutex>

namespace sondrix {

void RegisterFrameResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterResources();
    ui::Resources& r = ui::GetResources();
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
        {57600, "Create a voice file\nNew"},
        {57601, "Open an existing voice file\nOpen"},
        {57603, "Save the active voice file\nSave"},
        {32833, "Start or stop recording\nRecord"},
        {32794, "Move cursor and selection to nearest zero crossing\nFind Zero Crossing"},
        {32811, "Repeat most recently used plugin\nRepeat Last Plugin"},
        {57665, "Quit the application; prompts to save files\nExit"},
    };
    for (const auto& t : texts) r.AddString(t.id, t.text);
  });
}

}  // namespace sondrix
