// SPDX-License-Identifier: MIT
#include "settingswrite.h"

namespace settingswrite {

// NoSpace, NoAccess, ReadOnly, NoFolder and TooLarge each return a fixed phrase. Other leaves the
// switch and uses the system's own text, or a plain "ошибка записи" when the system gave none.
std::string reasonText(const Failure& failure) {
    switch (failure.kind) {
    case Failure::Kind::NoSpace:
        return "нет места на диске";
    case Failure::Kind::NoAccess:
        return "нет доступа";
    case Failure::Kind::ReadOnly:
        return "диск доступен только для чтения";
    case Failure::Kind::NoFolder:
        return "нет такой папки";
    case Failure::Kind::TooLarge:
        return "файл больше, чем позволяет ограничение размера файлов (ulimit -f)";
    case Failure::Kind::Other:
        break;
    }
    return failure.systemText.empty() ? "ошибка записи" : failure.systemText;
}

// Missing and File give nothing, which lets the write go on. Folder, Device, Fifo and Socket give
// their kind with the shared ending, e.g. "это папка, а не файл; ничего не записано". OthersLink
// names the link.
std::optional<std::string> refusal(const Found& found) {
    const std::string notAFile = ", а не файл; ничего не записано";
    switch (found.kind) {
    case Found::Kind::Missing:
    case Found::Kind::File:
        return std::nullopt;
    case Found::Kind::Folder:
        return "это папка" + notAFile;
    case Found::Kind::Device:
        return "это устройство" + notAFile;
    case Found::Kind::Fifo:
        return "это именованный канал (FIFO)" + notAFile;
    case Found::Kind::Socket:
        return "это сокет" + notAFile;
    case Found::Kind::OthersLink:
        return "ссылка " + found.name +
               " принадлежит другому пользователю, и по ней команда не пишет; ничего не записано";
    // A failed look is worded as any write failure, by reasonText of its failure.
    case Found::Kind::Failed:
        break;
    }
    return reasonText(found.failure);
}

} // namespace settingswrite
