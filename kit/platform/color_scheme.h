#pragma once

#include <QtCore/QObject>

#include <memory>

namespace kit {

enum class ColorScheme { Light, Dark };

// The system's light or dark setting, and its later changes. Light when the system does not say.
class ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual ColorScheme current() const = 0;
Q_SIGNALS:
    void changed(kit::ColorScheme scheme);
};

// The real source: the desktop portal's appearance setting on Linux, the registry value on Windows.
std::unique_ptr<ColorSchemeSource> systemColorScheme(QObject* parent = nullptr);

// A settable source for tests.
class FakeColorScheme : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit FakeColorScheme(ColorScheme scheme, QObject* parent = nullptr)
        : ColorSchemeSource(parent), scheme_(scheme) {}
    ColorScheme current() const override { return scheme_; }
    void set(ColorScheme scheme) {
        if (scheme == scheme_)
            return;
        scheme_ = scheme;
        Q_EMIT changed(scheme);
    }

private:
    ColorScheme scheme_;
};

} // namespace kit
