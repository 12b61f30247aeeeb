// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <X11/Xlib.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "exception_text.h"
#include "float_env.h"
#include "keys.h"
#include "widgetset.h"

TApplication Application;
bool RequireDerivedFormResource = false;

namespace {

// The layout descriptions of the form classes, registered as the program starts.
std::vector<std::pair<std::type_index, TFormResource>>& FormResources() {
  static std::vector<std::pair<std::type_index, TFormResource>> resources;
  return resources;
}

void WriteOut(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

[[noreturn]] void AnotherException() {
  WriteOut("there was another exception during showing the first exception");
  std::fflush(stdout);
  std::_Exit(0);
}

void WriteStackTrace() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  WriteOut("Stack trace:");
  std::fflush(stdout);
  backtrace_symbols_fd(frames, count, STDOUT_FILENO);
}

std::string ClassName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? std::string(name.get()) : std::string(type.name());
}

// The connection to the display is gone: the session ended, or the X server died. Nothing can
// be shown any more, and tearing the window down would ask the dead server for answers that
// never come. One line says so, and the program ends at once, running no destructor.
int DisplayLost(Display* display) {
  std::fflush(stdout);
  const std::string line = Application.Title() + ": the connection to the display " +
                           DisplayString(display) + " was lost\n";
  std::fputs(line.c_str(), stderr);
  std::_Exit(1);
}

}  // namespace

TApplication::~TApplication() {
  const CodeChange change;
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::Initialize() {
  gtk_init(nullptr, nullptr);
  // In place of GDK's own, which calls exit() and so destroys the window against the lost
  // connection.
  XSetIOErrorHandler(&DisplayLost);
  escaped_error_handler = [](TObject* sender) noexcept { Application.HandleException(sender); };
  g_set_prgname(Title().c_str());
  SetFloatEnvironment();
  WatchHeldKeys();
  LoadApplicationIcon();
}

void RegisterFormResource(const std::type_info& type, TFormResource build) {
  FormResources().emplace_back(type, build);
}

TFormResource TApplication::FormResource(const std::type_info& type) {
  for (const auto& [form_class, build] : FormResources()) {
    if (form_class == type) return build;
  }
  if (RequireDerivedFormResource && type != typeid(TForm)) {
    throw EResNotFound("Form resource " + ClassName(type) + " not found");
  }
  return nullptr;
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  TForm& created = *form;
  forms_.push_back(std::move(form));
  if (main_form_ == nullptr) {
    main_form_ = &created;
    // Closing the main form ends the program.
    created.closed_ = [this] { Terminate(); };
  }
  if (created.OnCreate) Guarded(&created, [&] { created.OnCreate(&created); });
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  main_form_->Show();
  gtk_main();
}

void TApplication::Terminate() {
  if (gtk_main_level() > 0) gtk_main_quit();
}

void TApplication::HandleException(TObject*) noexcept {
  if (showing_exception_) AnotherException();
  showing_exception_ = true;
  try {
    const std::exception_ptr current = std::current_exception();
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      WriteOut(ExceptionLine(error.what()));
      WriteStackTrace();
      ShowException(error);
    } catch (...) {
      const Exception unknown("Unknown error");
      WriteOut(ExceptionLine(unknown.Message()));
      WriteStackTrace();
      ShowException(unknown);
    }
  } catch (...) {
    AnotherException();
  }
  showing_exception_ = false;
}

void TApplication::ShowException(const std::exception& error) {
  const std::string text = ExceptionDialogText(error.what());
  if (RunMessageDialog(GTK_MESSAGE_ERROR, Title(), text, true) != GTK_RESPONSE_OK) {
    // Cancel, Escape or closing the dialog: end at once, running nothing more.
    std::fflush(stdout);
    std::_Exit(0);
  }
}

GtkWindow* ShownMainWindow() {
  const TForm* main_form = Application.MainForm();
  if (main_form == nullptr || !gtk_widget_get_visible(main_form->Peer().outer())) return nullptr;
  return GTK_WINDOW(main_form->Peer().outer());
}

std::string TApplication::Title() const {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return {};
  std::string_view name(path, static_cast<std::size_t>(length));
  name.remove_prefix(name.rfind('/') + 1);
  // The extension goes; a name that only starts with a dot has none.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
    name.remove_suffix(name.size() - dot);
  }
  return std::string(name);
}
