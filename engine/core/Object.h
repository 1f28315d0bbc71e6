/// Base of everything a Ref can point at: a name and a liveness token that dies with it.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object() = default;
    explicit Object(std::string name) : name(std::move(name)) {}
    // A copy is a new object: same name, its own liveness.
    Object(const Object& other) : name(other.name) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// Expires when this object is freed (its destroy has taken effect).
    std::weak_ptr<const void> Token() const { return alive; }

private:
    std::string name;
    std::shared_ptr<const char> alive = std::make_shared<const char>(0);
};

}  // namespace engine
