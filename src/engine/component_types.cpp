/*
 * Keeps one process-wide set of tables, filled by registrations and read by name or by runtime
 * type. The finders return pointers into the maps, or null when nothing matches; adding further
 * entries leaves those pointers valid. Naming a type looks among the registered ones first and
 * falls back to a cached compiler name.
 */
#include "engine/component_types.h"

#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace ambrel {

namespace {

struct Registry {
  // std::less<> lets Find look up a string_view without building a string.
  std::map<std::string, ComponentType, std::less<>> byName;
  std::map<std::type_index, ComponentType> byType;
  std::map<std::string, HandlerType, std::less<>> handlers;
  // Owns the fallback names, because ComponentTypeName returns a view that must outlive the call.
  std::map<std::type_index, std::string> compilerNames;
};

// Constant-initialised, so that registrations from any file's static initialisation find it.
constinit std::unique_ptr<Registry> registry;

Registry& Table() {
  if (!registry) registry = std::make_unique<Registry>();
  return *registry;
}

}  // namespace

bool ComponentTypes::Register(ComponentType type) {
  Registry& r = Table();
  // A name registered again replaces the earlier entry here, while byType keeps one entry for each
  // type.
  r.byName[std::string(type.name)] = type;
  r.byType[std::type_index(*type.type)] = type;
  return true;
}

bool ComponentTypes::RegisterHandler(HandlerType handler) {
  Table().handlers[std::string(handler.name)] = handler;
  return true;
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
  Registry& r = Table();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentTypes::Find(const std::type_info& type) {
  Registry& r = Table();
  auto it = r.byType.find(std::type_index(type));
  return it == r.byType.end() ? nullptr : &it->second;
}

const HandlerType* ComponentTypes::FindHandler(std::string_view name) {
  Registry& r = Table();
  auto it = r.handlers.find(name);
  return it == r.handlers.end() ? nullptr : &it->second;
}

std::string_view ComponentTypeName(const std::type_info& type) {
  if (const ComponentType* t = ComponentTypes::Find(type)) return t->name;
  Registry& r = Table();
  // An existing entry is left alone, so each unregistered type is demangled once.
  auto [it, fresh] = r.compilerNames.try_emplace(std::type_index(type));
  if (fresh) {
    int status = 0;
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : type.name();
    std::free(plain);  // NOLINT(cppcoreguidelines-no-malloc): the demangler allocates with malloc
    // The prefix is eight characters long: "ambrel::Foo" becomes "Foo".
    if (name.rfind("ambrel::", 0) == 0) name = name.substr(8);
    it->second = name;
  }
  return it->second;
}

}  // namespace ambrel
