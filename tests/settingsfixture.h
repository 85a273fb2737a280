// SPDX-License-Identifier: MIT
#pragma once

// The settings files of a test in folders of its own: QSettings's user and
// system folders point into two fresh temporary folders, so that neither the
// program's reading nor the settings command ever meets the machine's files.
#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(user_.isValid());
        ASSERT_TRUE(system_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, user_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system_.path());
    }

    // The folders QSettings takes for the two scopes: the user's stands for
    // $XDG_CONFIG_HOME, the system's for the first folder of $XDG_CONFIG_DIRS.
    QString userFolder() const { return user_.path(); }
    QString systemFolder() const { return system_.path(); }
    // The program's two files in them.
    QString userFile() const { return user_.filePath(QStringLiteral("Kervistest/kervistest.ini")); }
    QString systemFile() const {
        return system_.filePath(QStringLiteral("Kervistest/kervistest.ini"));
    }

private:
    QTemporaryDir user_;
    QTemporaryDir system_;
};
