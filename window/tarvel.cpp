// SPDX-License-Identifier: GPL-3.0-or-later
// tarvel: the program entry. Start-up order matters: the floating-point environment comes into
// force in Initialize, before the window and its first calculation exist.
#include <cstdio>
#include <exception>
#include <string>

#include "application.h"
#include "tarvel_main.h"

int main() {
  RequireDerivedFormResource = true;
  // An error while the program starts (a resource missing from the build) has no window to be
  // shown in: it is said on standard error, and the program ends with status 1.
  try {
    Application.Initialize();
    Application.CreateForm(Tarvel_Form);
  } catch (const std::exception& error) {
    const std::string line = Application.Title() + ": " + error.what() + "\n";
    std::fputs(line.c_str(), stderr);
    return 1;
  }
  Application.Run();
  return 0;
}
