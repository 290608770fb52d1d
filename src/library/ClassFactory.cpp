#include "library/ClassFactory.h"

#include "barcodes/elements/EANCode.h"
#include "barcodes/elements/EanCode128.h"
#include "barcodes/elements/GS1Code2D.h"
#include "barcodes/elements/ITFCode.h"
#include "framework/base/CaseFold.h"
#include "framework/errorlog/FileLogger.h"
#include "nutrition/panels/NutriBox.h"
#include "nutrition/panels/RDI.h"
#include "nutrition/panels/USNF.h"
#include "printing/LabelPrinter.h"
#include "printing/PrintDialog.h"
#include "rulers/HRuler.h"
#include "rulers/VRuler.h"
#include "text/AutoText.h"
#include "text/HMark.h"
#include "text/NLineBox.h"

namespace bw {

namespace {

struct CreatableClass {
    std::string_view name;
    std::unique_ptr<Object> (*create)(HostServices& host);
};

template <class T>
std::unique_ptr<Object> make(HostServices& host) {
    return std::make_unique<T>(host);
}

// Every creatable class, once.
constexpr CreatableClass creatable[] = {
    {"AutoText", make<AutoText>},
    {"HMark", make<HMark>},
    {"NLineBox", make<NLineBox>},
    {"EANCode", make<EANCode>},
    {"EanCode128", make<EanCode128>},
    {"ITFCode", make<ITFCode>},
    {"GS1Code2D", make<GS1Code2D>},
    {"NutriBox", make<NutriBox>},
    {"USNF", make<USNF>},
    {"LabelPrinter", make<LabelPrinter>},
    {"PrintDialog", make<PrintDialog>},
    {"FileLogger", make<FileLogger>},
    {"RDI", make<RDI>},
    {"HRuler", make<HRuler>},
    {"VRuler", make<VRuler>},
};

} // namespace

std::unique_ptr<Object> ClassFactory::create(std::string_view progId, HostServices& host) {
    if (progId.size() <= prefix.size() || !iequals(progId.substr(0, prefix.size()), prefix))
        return nullptr;
    const std::string_view name = progId.substr(prefix.size());
    for (const CreatableClass& c : creatable)
        if (iequals(c.name, name)) return c.create(host);
    return nullptr;
}

std::vector<std::string> ClassFactory::classes() {
    std::vector<std::string> names;
    for (const CreatableClass& c : creatable) names.emplace_back(c.name);
    return names;
}

} // namespace bw
