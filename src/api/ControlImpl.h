#pragma once
// What a public Control holds: the object, owned when it was made by class name, and for a
// label's control where each accepted change is told, so the label can make it again.

#include "bwctrls/Control.h"
#include "framework/component/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct bwctrls::Control::Impl {
    // A property set (`call` false) or a method called, by its declared name, with the
    // arguments as they went in.
    using Recorder =
        std::function<void(bool call, const std::string& member, const std::vector<bw::Variant>&)>;

    std::unique_ptr<bw::Object> owned;
    bw::Object* object = nullptr;
    Recorder record;
};
