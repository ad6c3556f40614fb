#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace mediagen {

// Where generated files go: makes their folders, says what is written, and keeps the list.
class Sink {
public:
    Sink(std::filesystem::path root, std::ostream& log) : root_(std::move(root)), log_(log) {}

    // The full path for a file below the root ("ui/ButtonPrimary.png"); its folder exists after.
    std::string Path(const std::string& relative) {
        std::filesystem::path full = root_ / relative;
        std::filesystem::create_directories(full.parent_path());
        written_.push_back(relative);
        log_ << "  " << relative << "\n" << std::flush;
        return full.string();
    }
    const std::vector<std::string>& Written() const { return written_; }

private:
    std::filesystem::path root_;
    std::ostream& log_;
    std::vector<std::string> written_;
};

// Each writes one kind of content below the sink's root.
void MakeInterfaceArt(Sink& sink);  // ui/: buttons, panels, bars, toggles, touch pads
void MakeIcons(Sink& sink);         // icons/: white glyphs, reward icons, the game icon
void MakeAvatars(Sink& sink);       // ui/avatars/
void MakeModePictures(Sink& sink);  // ui/modes/
void MakeTextures(Sink& sink);      // textures/
void MakeSounds(Sink& sink);        // Audio/: effects
void MakeMusic(Sink& sink);         // Audio/: music loops

}  // namespace mediagen
