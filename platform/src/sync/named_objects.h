// The process's namespace of named events and mutexes (one namespace, as on Windows: a name
// belongs to one kind of object at a time).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/handle_table.h"

namespace qv::platform::sync {

// The live object of that name, or null.
std::shared_ptr<KernelObject> FindNamed(std::u16string_view name);

// Enters the object under the name (replacing an expired entry).
void AddNamed(std::u16string_view name, const std::shared_ptr<KernelObject>& object);

// Held while a name is looked up and created, so that two threads creating the same name get
// one object.
std::unique_lock<std::mutex> LockNames();

}  // namespace qv::platform::sync
