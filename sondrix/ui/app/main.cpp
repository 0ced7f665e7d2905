// Sondrix, the wave editor: "Sondrix [-r] [file]".
#include "sondrix/SondrixApp.h"
#include "ui/app.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
  sondrix::CSondrixApp app(std::vector<std::string>(argv + 1, argv + argc));
  return ui::RunApplication(app, argc, argv);
}
