// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: it opens the toolkit, creates the forms and runs the program.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "forms.h"
#include "resources.h"

// A form class derived from TForm must have a layout description: creating a form of a class
// that has none fails with EResNotFound.
extern bool RequireDerivedFormResource;

// A form class's layout description: builds the controls of a form of that class.
using TFormResource = void (*)(TForm& form);
// Makes `build` the layout description of the form class `type`, for every form of it that the
// application creates. A form class registers it before the program starts.
void RegisterFormResource(const std::type_info& type, TFormResource build);

class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // Opens the toolkit, masks the floating-point exceptions and loads the icon "MAINICON".
  void Initialize();

  // Creates a form of class T into `form`, builds its controls from the layout description of
  // its class, then runs its OnCreate; the first form created becomes the main form.
  template <class T>
  void CreateForm(T*& form) {
    const TFormResource resource = FormResource(typeid(T));
    auto created = std::make_unique<T>();
    if (resource != nullptr) resource(*created);
    form = created.get();
    AddForm(std::move(created));
  }

  // Shows the main form and dispatches events until it is closed.
  void Run();
  void Terminate();

  // For an error that escaped an event handler; call it only while handling that error. Writes
  // the message and a stack trace to standard output, then shows the error dialog.
  void HandleException(TObject* Sender) noexcept;
  // The error dialog: OK returns, Cancel ends the program with exit status 0.
  void ShowException(const std::exception& error);

  // The executable's file name without directory and extension: the program sets no title.
  std::string Title() const;
  TForm* MainForm() const { return main_form_; }

 private:
  // The layout description of a form class, or null for none; EResNotFound where one is
  // required.
  static TFormResource FormResource(const std::type_info& type);
  void AddForm(std::unique_ptr<TForm> form);

  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  bool showing_exception_ = false;
};

extern TApplication Application;
