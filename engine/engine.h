#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/qglobal.h>

#include <functional>
#include <memory>

class QWidget;

#if defined(ZUVO_ENGINE_BUILD)
#define ZUVO_ENGINE_EXPORT Q_DECL_EXPORT
#else
#define ZUVO_ENGINE_EXPORT Q_DECL_IMPORT
#endif

namespace zuvo::engine {

// Name of the function that the application code exports. Its signature is EntryPoint.
inline constexpr const char* kEntrySymbol = "zuvo_app_main";
using EntryPoint = int (*)(void* view, int argc, const char* const* argv);

// Hosts the Qt application, one view and the application code loaded from data/.
class ZUVO_ENGINE_EXPORT Engine {
public:
    Engine(int& argc, char** argv);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The view the application draws into, sized in logical pixels. Owned by the caller's window.
    QWidget* createView(QSize logicalSize);

    // Loads data/app.so from dataDir. On failure returns false and sets error.
    bool loadApp(const QString& dataDir, QString* error);

    // Runs the application's entry point in the view with the entry arguments.
    int runEntry(QWidget* view, const QStringList& arguments);

    // Called once, right after the view has painted its first frame.
    void onFirstFrame(QWidget* view, std::function<void()> callback);

    int exec();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zuvo::engine
