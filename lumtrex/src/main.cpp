// Lumtrex: copies contacts from a MySQL table into a new campaign and hands it to the dialer.
#include "lumtrex/LumtrexApp.h"

int main(int argc, char** argv) {
  CLumtrexApp app;
  return ui::RunApplication(app, argc, argv);
}
