#pragma once
// The library's failures as the public Error, with the exit code smmain gives each: a command's
// own code, a label file's problem, wrong use of a member by name.

namespace bw::api {

class ErrorTranslation {
public:
    // Call only inside a catch block: throws the exception being handled as a bwctrls::Error.
    [[noreturn]] static void rethrow();
};

} // namespace bw::api
