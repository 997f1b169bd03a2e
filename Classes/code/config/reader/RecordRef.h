#pragma once
#include <memory>

// The record an element of a reader's record set stands for, whether the set
// holds the records themselves or shared pointers to them; lets derived
// indexes walk records() without depending on the storage form.
namespace Config {

template <class T> const T& recordRef(const std::shared_ptr<const T>& p) { return *p; }
template <class T> const T& recordRef(const std::shared_ptr<T>& p) { return *p; }
template <class T> const T& recordRef(const T& r) { return r; }

} // namespace Config
