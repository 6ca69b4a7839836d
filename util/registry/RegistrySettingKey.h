#pragma once
// The argument rules that f_get_registry_setting and f_set_registry_setting share: a name is
// trimmed and lower-cased (null counts as ""), the type "" means "string", and the key of a
// section lies below g_registry_root.

#include "platform/core/Nullable.h"

#include <QString>

QString normalisedSettingName(const rt::Nullable<QString>& text);
QString settingType(const rt::Nullable<QString>& type);
QString settingKey(const QString& section);
