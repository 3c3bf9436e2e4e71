// The registry of component types and button handlers by name, through which scenes and templates
// name them. Registration happens once, in the component's .cpp:
//   AMBREL_COMPONENT(Button)
//   AMBREL_HANDLER(Dashboard, ExitGameButton)   // onClick: Dashboard.ExitGameButton
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace ambrel {

class Component;

struct ComponentType {
  std::string_view name;
  const std::type_info* type;
  std::unique_ptr<Component> (*make)();
  bool (*is)(const Component& c);  // c is this type or derives from it
};

struct HandlerType {
  std::string_view name;       // "Dashboard.ExitGameButton"
  std::string_view component;  // "Dashboard"
  void (*call)(Component& target);
};

// The registered name of a component type, or its compiler name when it was never registered.
std::string_view ComponentTypeName(const std::type_info& type);

class ComponentTypes {
 public:
  static bool Register(ComponentType type);
  static bool RegisterHandler(HandlerType handler);
  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(const std::type_info& type);
  static const HandlerType* FindHandler(std::string_view name);
};

}  // namespace ambrel

#define AMBREL_COMPONENT(T)                                                                            \
  [[maybe_unused]] static const bool ambrelRegistered_##T = ::ambrel::ComponentTypes::Register(        \
      {#T, &typeid(T), []() -> std::unique_ptr<::ambrel::Component> { return std::make_unique<T>(); }, \
       [](const ::ambrel::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }})

#define AMBREL_HANDLER(T, method)                                                                              \
  [[maybe_unused]] static const bool ambrelHandler_##T##_##method = ::ambrel::ComponentTypes::RegisterHandler( \
      {#T "." #method, #T, [](::ambrel::Component& c) { static_cast<T&>(c).method(); }})
