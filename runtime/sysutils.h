// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time basics the calculator and the component layer share: the root object and the
// error classes.
#pragma once

#include <exception>
#include <string>
#include <utility>

// Root of the window's objects; an event handler receives the control that fired as one.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// Base of every error the program raises; carries the message shown in the error dialog.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A text that is not a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
