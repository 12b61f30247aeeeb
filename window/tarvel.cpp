// SPDX-License-Identifier: GPL-3.0-or-later
// tarvel: the program entry. Start-up order matters: the floating-point environment comes into
// force in Initialize, before the window and its first calculation exist.
#include "forms.h"
#include "tarvel_main.h"

int main() {
  RequireDerivedFormResource = true;
  Application.Initialize();
  Application.CreateForm(Tarvel_Form);
  Application.Run();
  return 0;
}
