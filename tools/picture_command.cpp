// transitions picture A|B [--size WxH] -o OUT: writes a built-in picture.
#include "tools/cli.h"
#include "tools/pictures.h"

namespace {

int RunPicture(const cli::Args& args) {
    cli::Size size{kPictureWidth, kPictureHeight};
    std::string which, output;
    cli::ArgReader reader(args, "picture");
    while (!reader.Done()) {
        // Options and the picture's name may come in either order. A repeated option replaces its
        // earlier value, while a second picture is an error.
        const std::string arg = reader.Next();
        if (arg == "--size")
            size = cli::ParseSize(reader.Value(arg), "--size");
        else if (arg == "-o" || arg == "--output")
            output = reader.Value(arg);
        else if (arg.size() > 1 && arg[0] == '-')
            reader.Unknown(arg);
        else if (!which.empty())
            throw cli::Error("picture: more than one picture named");
        else
            which = arg;
    }
    // The name is still empty when none was given, so this one test covers both a missing and a
    // wrong name.
    if (which != "A" && which != "B" && which != "a" && which != "b")
        throw cli::Error("picture: name the picture, A or B");
    if (output.empty()) throw cli::Error("picture: no output file (-o FILE)");
    // Checked before drawing, so a wrong extension fails before any picture is made.
    CheckOutputName(output);
    // Clearing bit 0x20 makes the letter upper case: 'a' is 0x61 and becomes 0x41, 'A', while 'A'
    // stays as it is. MakePicture needs this, as it takes anything but 'A' for B.
    WriteImageFile(output, MakePicture(char(which[0] & ~0x20), size.width, size.height));
    return cli::kExitOk;
}

const cli::RegisterCommand kRegister{
    {"picture", RunPicture, "transitions picture A|B [--size WxH] -o OUT.png|OUT.pam", [] {
         return std::string(
             "transitions picture A|B [--size WxH] -o OUT.png|OUT.pam\n"
             "  Writes the built-in picture A or B, the default inputs of render, clip and sheet.\n"
             "  --size WxH             picture size (default 720x480)\n"
             "  -o, --output FILE      output picture, .png or .pam\n");
     }}};

}  // namespace
