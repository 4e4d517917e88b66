#pragma once

#include "runner/windows/engine_library.h"

#include <string>
#include <vector>

namespace zuvo {

// The application as the engine is started from it: the asset folder, the ICU data and the
// application code under one base folder, and the entry arguments.
class EngineProject {
public:
    explicit EngineProject(const std::wstring& baseFolder);

    const std::wstring& assetFolder() const { return assetFolder_; }
    const std::wstring& icuDataFile() const { return icuDataFile_; }
    const std::wstring& applicationCode() const { return applicationCode_; }
    const std::vector<std::string>& entryArguments() const { return entryArguments_; }
    void setEntryArguments(std::vector<std::string> arguments);

    // The engine's view of it; valid while this project lives unchanged.
    class Description {
    public:
        explicit Description(const EngineProject& project);
        const ZuvoEngineProjectDescription* get() const { return &description_; }

    private:
        std::vector<const char*> arguments_;
        ZuvoEngineProjectDescription description_{};
    };

private:
    std::wstring assetFolder_;
    std::wstring icuDataFile_;
    std::wstring applicationCode_;
    std::vector<std::string> entryArguments_;
};

} // namespace zuvo
