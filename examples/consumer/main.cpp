// Prints a label file with a lot number of one's own, as a program built on the library does:
//   consumer LABEL.json OUT.pdf [CONTROL TEXT]
// It makes an element by class name, reads the label's controls, checks the label, previews it
// and prints one label to OUT.pdf; a failure ends with smmain's exit code for it.

#include <bwctrls/bwctrls.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: consumer LABEL.json OUT.pdf [CONTROL TEXT]\n";
        return 2;
    }
    try {
        std::cout << "bwctrls " << bwctrls::version() << " (headers " << BWCTRLS_VERSION_STRING
                  << ")\n";
        bwctrls::Control text = bwctrls::Control::create("AutoText");
        text.set("Text", std::string("made by class name"));
        std::cout << text.className() << ": " << std::get<std::string>(text.get("Text")) << "\n";

        bwctrls::Label label(argv[1]);
        if (argc == 5) label.control(argv[3]).set("Text", std::string(argv[4]));
        const bwctrls::CheckReport report = label.check();
        std::cout << report.text;
        std::cout << "preview: " << label.preview(72).size() << " bytes of PNG\n";
        bwctrls::PrintOptions options;
        options.output = argv[2];
        std::cout << label.print(options) << "\n";
        return 0;
    } catch (const bwctrls::Error& e) {
        std::cerr << "consumer: " << e.what() << "\n";
        return e.exitCode();
    }
}
