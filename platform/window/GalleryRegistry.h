#pragma once
// The window gallery's list: every window that can be shown on its own registers a factory
// under a name (RT_GALLERY_WINDOW in its source file); tools/gallery opens each one offscreen
// and writes a picture of it.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace rt {

class GalleryRegistry {
public:
    using Factory = std::function<QWidget*()>;
    struct Entry {
        QString name;
        Factory factory;
    };
    static void add(const QString& name, Factory factory);
    // Sorted by name.
    static QList<Entry> entries();
};

namespace detail {
struct GalleryRegistrar {
    GalleryRegistrar(const char* name, GalleryRegistry::Factory factory)
    {
        GalleryRegistry::add(QString::fromUtf8(name), std::move(factory));
    }
};
} // namespace detail

} // namespace rt

#define RT_GALLERY_CONCAT2(a, b) a##b
#define RT_GALLERY_CONCAT(a, b) RT_GALLERY_CONCAT2(a, b)
// RT_GALLERY_WINDOW("wr_sample", [] { return new wr_sample; });
#define RT_GALLERY_WINDOW(name, factory)                                                                     \
    static const ::rt::detail::GalleryRegistrar RT_GALLERY_CONCAT(rt_gallery_registrar_, __COUNTER__)(       \
        name, factory)
