/*
 * Checks the requested size, creates an HRuler or VRuler through the class factory and sets its
 * length. It then sizes the control and saves its drawing context as a PNG, reporting what was
 * written.
 */
#include "host/commands/RulerCommand.h"

#include "framework/base/HostError.h"
#include "framework/gdi/Gdi.h"
#include "host/CommandError.h"
#include "library/ClassFactory.h"
#include "rulers/Ruler.h"

namespace bw::host {

ExitCode RulerCommand::run(const RulerOptions& o, std::ostream& out) {
    // Width and height are both bounded to 1..10000 pixels before anything is created.
    constexpr int largest = 10000;
    if (o.width < 1 || o.height < 1 || o.width > largest || o.height > largest)
        throw CommandError(ExitCode::Usage, "--width and --height take 1 to 10000 pixels");
    // Any axis other than "h" gives a VRuler.
    const std::string className = o.axis == "h" ? "HRuler" : "VRuler";
    const std::unique_ptr<Object> object =
        ClassFactory::create(std::string(ClassFactory::prefix) + className);
    // A null result from the factory, or an object that is not a Ruler, fails the cast and ends
    // the run.
    auto* ruler = dynamic_cast<Ruler*>(object.get());
    if (!ruler) throw CommandError(ExitCode::Failure, className + " is not in the library");
    try {
        object->setProperty("length", Variant(o.length));
    } catch (const HostError&) {
        throw CommandError(ExitCode::Usage,
                           "--length takes at most 327.67 divisions (32,767 steps of a "
                           "hundredth), not " +
                               std::to_string(o.length));
    }
    // The control is resized to the requested pixels before its context is saved, so the PNG has
    // that size.
    ruler->resize(o.width, o.height);
    if (!gdi::SaveDCAsPNG(ruler->hdc(), o.output))
        throw CommandError(ExitCode::OutputFailed, "cannot write " + o.output.string());
    out << "wrote " << o.output.string() << " (" << className << ", length " << o.length << ", "
        << o.width << " x " << o.height << " pixels)\n";
    return ExitCode::Ok;
}

} // namespace bw::host
