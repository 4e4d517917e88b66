/*
 * Holds the paths and arguments the engine starts from and lends them out as the plain C structure
 * it expects. With the base folder "data" the paths are data\assets, data\icudtl.dat and
 * data\app.so.
 */
#include "runner/windows/engine_project.h"

namespace zuvo {

EngineProject::EngineProject(const std::wstring& baseFolder)
    : assetFolder_(baseFolder + L"\\assets"), icuDataFile_(baseFolder + L"\\icudtl.dat"),
      applicationCode_(baseFolder + L"\\app.so") {}

void EngineProject::setEntryArguments(std::vector<std::string> arguments) {
    entryArguments_ = std::move(arguments);
}

EngineProject::Description::Description(const EngineProject& project) {
    // The pointers refer to the project's own strings. The list is filled completely before data()
    // is taken below, because growing it could move the array.
    for (const std::string& argument : project.entryArguments())
        arguments_.push_back(argument.c_str());
    description_.assetFolder = project.assetFolder().c_str();
    description_.icuDataFile = project.icuDataFile().c_str();
    description_.applicationCode = project.applicationCode().c_str();
    description_.entryArguments = arguments_.data();
    description_.entryArgumentCount = static_cast<int>(arguments_.size());
    description_.entryPoint = nullptr;
}

} // namespace zuvo
