// The Python module bwctrls: label files, their controls by name, print, preview and check,
// over the library's public interface. Failures raise bwctrls.Error, or the subclass for
// smmain's exit code (BadLabelFile, CheckFailed, ...), whose exit_code is that code.

#include <array>
#include <bwctrls/bwctrls.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>
#include <string>

namespace py = pybind11;

namespace {

struct ErrorClass {
    bwctrls::ErrorKind kind;
    const char* name;
};

constexpr std::array errorClasses{
    ErrorClass{bwctrls::ErrorKind::Failure, "Failure"},
    ErrorClass{bwctrls::ErrorKind::Usage, "UsageError"},
    ErrorClass{bwctrls::ErrorKind::BadLabelFile, "BadLabelFile"},
    ErrorClass{bwctrls::ErrorKind::NoSuchPrinter, "NoSuchPrinter"},
    ErrorClass{bwctrls::ErrorKind::OutputFailed, "OutputFailed"},
    ErrorClass{bwctrls::ErrorKind::CountersUnsaved, "CountersUnsaved"},
    ErrorClass{bwctrls::ErrorKind::RunStopped, "RunStopped"},
    ErrorClass{bwctrls::ErrorKind::CheckFailed, "CheckFailed"},
};

// The module's exception classes live as long as the interpreter: they are never released.
PyObject* baseError = nullptr;
std::array<PyObject*, errorClasses.size()> kindErrors{};

void registerErrors(py::module_& m) {
    baseError = PyErr_NewExceptionWithDoc(
        "bwctrls.Error", "A failure of the label library; exit_code is smmain's exit code.",
        PyExc_RuntimeError, nullptr);
    m.add_object("Error", py::handle(baseError));
    for (std::size_t i = 0; i < errorClasses.size(); ++i) {
        const std::string name = std::string("bwctrls.") + errorClasses[i].name;
        kindErrors[i] = PyErr_NewException(name.c_str(), baseError, nullptr);
        py::handle type(kindErrors[i]);
        type.attr("exit_code") = static_cast<int>(errorClasses[i].kind);
        m.add_object(errorClasses[i].name, type);
    }
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const bwctrls::Error& e) {
            for (std::size_t i = 0; i < errorClasses.size(); ++i)
                if (errorClasses[i].kind == e.kind()) {
                    PyErr_SetString(kindErrors[i], e.what());
                    return;
                }
            PyErr_SetString(baseError, e.what());
        }
    });
}

py::object attribute(bwctrls::Control& control, const std::string& name) {
    try {
        return py::cast(control.get(name));
    } catch (const bwctrls::Error& e) {
        throw py::attribute_error(e.what());
    }
}

} // namespace

PYBIND11_MODULE(bwctrls, m) {
    m.doc() = "Food labels: load a label file, change its elements by name, print, preview, check.";
    m.attr("__version__") = std::string(bwctrls::version());
    registerErrors(m);
    m.def("class_names", &bwctrls::classNames, "The classes Control.create makes.");

    py::class_<bwctrls::Control>(m, "Control",
                                 "An element or the print engine, its members reached by name; "
                                 "control.Text reads a property, control.Text = ... sets it.")
        .def_static("create", &bwctrls::Control::create, py::arg("class_name"))
        .def_property_readonly("class_name", &bwctrls::Control::className)
        .def_property_readonly("properties", &bwctrls::Control::properties)
        .def_property_readonly("methods", &bwctrls::Control::methods)
        .def("get", &bwctrls::Control::get, py::arg("property"))
        .def("set", &bwctrls::Control::set, py::arg("property"), py::arg("value"))
        .def(
            "call",
            [](bwctrls::Control& c, const std::string& method, const py::args& args) {
                std::vector<bwctrls::Value> values;
                for (const py::handle& a : args) values.push_back(a.cast<bwctrls::Value>());
                return c.call(method, values);
            },
            py::arg("method"))
        .def("__getattr__", &attribute)
        .def("__setattr__", [](bwctrls::Control& c, const std::string& name,
                               const bwctrls::Value& value) { c.set(name, value); });

    py::class_<bwctrls::CheckReport>(m, "CheckReport")
        .def_readonly("passed", &bwctrls::CheckReport::passed)
        .def_readonly("text", &bwctrls::CheckReport::text)
        .def("__bool__", [](const bwctrls::CheckReport& r) { return r.passed; })
        .def("__str__", [](const bwctrls::CheckReport& r) { return r.text; });

    py::class_<bwctrls::Label>(m, "Label", "A label file, as smmain loads it.")
        .def(py::init<const std::filesystem::path&>(), py::arg("path"))
        .def_property_readonly("path", &bwctrls::Label::path)
        .def_property_readonly("warnings", &bwctrls::Label::warnings)
        .def_property_readonly("controls", &bwctrls::Label::controlNames)
        // A control refers into its label, which lives at least as long.
        .def("control", &bwctrls::Label::control, py::arg("name"), py::keep_alive<0, 1>())
        .def("__getitem__", &bwctrls::Label::control, py::keep_alive<0, 1>())
        .def(
            "print",
            [](bwctrls::Label& label, int quantity, std::optional<std::string> printer,
               std::optional<std::filesystem::path> output) {
                return label.print({quantity, std::move(printer), std::move(output)});
            },
            py::arg("quantity") = 1, py::arg("printer") = py::none(),
            py::arg("output") = py::none(),
            "Prints as smmain print does and saves the counters; returns smmain's line.")
        .def(
            "preview",
            [](bwctrls::Label& label, int dpi) {
                const std::vector<std::uint8_t> png = label.preview(dpi);
                return py::bytes(reinterpret_cast<const char*>(png.data()), png.size());
            },
            py::arg("dpi") = 300, "One label as PNG bytes.")
        .def("check", &bwctrls::Label::check, py::arg("printer") = py::none(),
             py::arg("strict") = false);
}
