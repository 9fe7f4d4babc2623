#pragma once
#include "engine/scene/SceneBuilder.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace lb::app {

/// Loads every scene of a content folder's catalogue and every template,
/// without running any of their game code, and collects every fault. Uses
/// the component classes registered in this process.
class ContentChecker {
public:
    explicit ContentChecker(std::filesystem::path contentDir)
        : m_contentDir(std::move(contentDir)) {}

    /// Every fault, in the order found (scenes by name, then templates by
    /// name); a fault reached twice (a broken template that a scene uses) is
    /// listed once.
    std::vector<BuildError> Run();

    int scenesChecked() const { return m_scenes; }
    int templatesChecked() const { return m_templates; }

private:
    std::filesystem::path m_contentDir;
    int m_scenes = 0;
    int m_templates = 0;
};

/// `lastbell check`: prints every fault to `out`, one a line, and a summary to
/// `err`. 0 when there is none, 1 when there is any, 2 when `contentDir` is
/// not a folder.
int RunCheck(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);

}  // namespace lb::app
