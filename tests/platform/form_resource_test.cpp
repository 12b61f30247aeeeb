// SPDX-License-Identifier: GPL-3.0-or-later
// Creating a form of a class derived from TForm needs that class's layout description. The
// check comes before the form is made, so it needs no display, and no resources of a program.
#include <gtest/gtest.h>

#include <string>

#include "application.h"

// A form class of its own, with no layout description.
class TUndescribedForm : public TForm {};

TEST(CreateForm, RefusesADerivedFormClassWithoutALayoutDescription) {
  RequireDerivedFormResource = true;
  TUndescribedForm* form = nullptr;
  try {
    Application.CreateForm(form);
    ADD_FAILURE() << "a form without a layout description was created";
  } catch (const EResNotFound& error) {
    EXPECT_EQ(std::string(error.what()), "Form resource TUndescribedForm not found");
  }
  EXPECT_EQ(form, nullptr);
}
