/*
 * Gives objects a readable name for their dynamic type.
 */
#include "Object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace KestObjects {

CObject::~CObject() = default;

std::string CObject::GetRuntimeClass() const
{
    const char* const mangledName = typeid(*this).name();
    // The demangler allocates its result with malloc, hence std::free. It returns null on failure,
    // and then the mangled name is used.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangledName, nullptr, nullptr, nullptr),
                                                      std::free);
    return name != nullptr ? name.get() : mangledName;
}

} // namespace KestObjects
