#pragma once
// An object's name: a string that counts every assignment, so look-ups cached by name (clip
// targets) know when to look again. In-place edits are hidden; assign a whole new name.
#include <cstdint>
#include <string>

class ObjectName : public std::string {
 public:
  ObjectName() = default;
  ObjectName(std::string s) : std::string(std::move(s)) {}
  ObjectName(const ObjectName&) = default;
  ObjectName& operator=(const ObjectName& s) { return Assign(s); }
  ObjectName& operator=(std::string s) { return Assign(std::move(s)); }
  ObjectName& operator=(const char* s) { return Assign(std::string(s)); }

  /// Bumped by every rename of any object.
  static uint64_t renames() { return renames_; }

  char operator[](size_t i) const { return std::string::operator[](i); }
  void clear() = delete;
  void push_back(char) = delete;
  void pop_back() = delete;
  void resize(size_t) = delete;
  void swap(std::string&) = delete;
  template <class... A> void append(A&&...) = delete;
  template <class... A> void assign(A&&...) = delete;
  template <class... A> void insert(A&&...) = delete;
  template <class... A> void erase(A&&...) = delete;
  template <class... A> void replace(A&&...) = delete;
  template <class A> void operator+=(A&&) = delete;

 private:
  ObjectName& Assign(std::string s) {
    std::string::operator=(std::move(s));
    ++renames_;
    return *this;
  }
  inline static uint64_t renames_ = 0;
};
