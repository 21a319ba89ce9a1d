#pragma once
// Conversions between the core's UTF-8 texts and paths and Qt's QString.

#include <filesystem>
#include <string>
#include <string_view>

#include <QString>

namespace kt::ui {

inline QString To_QString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string To_Std(const QString& text) {
    return text.toUtf8().toStdString();
}

inline std::filesystem::path To_Path(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(bytes.constData()),
                                               static_cast<std::size_t>(bytes.size())));
}

inline QString From_Path(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(s.data()),
                             static_cast<qsizetype>(s.size()));
}

/// The text `index` of the process-wide text table as a QString.
QString Txt_Q(int index);

} // namespace kt::ui
