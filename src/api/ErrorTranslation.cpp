#include "api/ErrorTranslation.h"

#include "bwctrls/Error.h"
#include "framework/base/HostError.h"
#include "host/CommandError.h"
#include "host/labelfile/LabelFileError.h"

#include <exception>

namespace bw::api {

void ErrorTranslation::rethrow() {
    using bwctrls::Error;
    using bwctrls::ErrorKind;
    try {
        throw;
    } catch (const Error&) {
        throw;
    } catch (const host::CommandError& e) {
        throw Error(static_cast<ErrorKind>(host::toInt(e.code())), e.what());
    } catch (const host::LabelFileError& e) {
        throw Error(ErrorKind::BadLabelFile, e.what());
    } catch (const HostError& e) {
        throw Error(ErrorKind::Usage, e.what());
    } catch (const std::exception& e) {
        throw Error(ErrorKind::Failure, e.what());
    }
}

} // namespace bw::api
