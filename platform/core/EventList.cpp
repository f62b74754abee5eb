/*
 * Runs one level-data binding by choosing the target's operation at call time. invokeBinding
 * resolves the target, settles on one argument list and tries the operations of the bound name in
 * order, with fits judging each argument. The first match runs and ends the search.
 */
#include "platform/core/EventList.h"

namespace tl {

namespace {
// Whether a value can be passed where an operation expects `kind`.
bool fits(const KindDesc& kind, const Value& v) {
  switch (kind.kind) {
    case Kind::Bool:
      return v.as<bool>() != nullptr;
    case Kind::Int:
    case Kind::Enum:
    case Kind::LayerMask:
      return v.as<std::int64_t>() != nullptr;
    case Kind::Float:
      // Whole numbers also pass as Float, so an integer 3 needs no conversion in the data.
      return v.as<double>() || v.as<std::int64_t>();
    case Kind::String:
      return v.as<std::string>() != nullptr;
    case Kind::ObjectRef:
    case Kind::TransformRef:
    case Kind::ComponentRef:
    case Kind::TemplateRef:
    case Kind::MaterialRef: {
      if (v.isNone()) return true;
      const RefValue* r = v.as<RefValue>();
      if (!r) return false;
      const Object* o = Object::resolve(r->handle);
      // A handle that no longer resolves passes; only a live object can be refused by accepts.
      return !o || !kind.accepts || kind.accepts(o);
    }
    default:
      return true;
  }
}
}  // namespace

bool invokeBinding(const EventBinding& binding, std::span<const Value> eventArgs) {
  Component* target = binding.target.get();
  if (!target) return false;
  // A present but empty fixed list still replaces the event's own arguments.
  std::span<const Value> args = binding.args ? std::span<const Value>(*binding.args) : eventArgs;
  for (const OperationDesc* op : target->type().operationsNamed(binding.method)) {
    if (op->args.size() != args.size()) continue;
    bool ok = true;
    for (std::size_t i = 0; i < args.size() && ok; ++i) ok = fits(*op->args[i], args[i]);
    if (!ok) continue;
    op->invoke(*target, args);
    return true;
  }
  // Level data may bind an argument-less operation to an event that carries a value.
  if (!binding.args)
    for (const OperationDesc* op : target->type().operationsNamed(binding.method))
      if (op->args.empty()) {
        // With one event argument, the first loop skips this operation because 0 != 1; here it
        // runs and the argument is dropped.
        op->invoke(*target, {});
        return true;
      }
  return false;
}

}  // namespace tl
