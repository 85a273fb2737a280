; SPDX-License-Identifier: MIT
; The Windows installer: Kervistest for every user of the machine, in Program
; Files, with a Start-menu entry, the system's settings folder and an
; uninstaller listed among the installed programs. /S installs (and
; Uninstall.exe /S removes) without a question.
; scripts/build-windows runs it:
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DFILES=<installer-files.nsh> \
;       -DOUTFILE=<kervistest-1.0.0-setup.exe> kervistest.nsi
;
; installer-files.nsh, written by the script from the program's folder, defines
; the macros InstallFiles and UninstallFiles, so that the installer and the
; uninstaller name the same files.

Unicode true
; The 64-bit stub: the program is 64-bit, and it runs where no 32-bit one does
; (Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kervistest"
; The system's settings folder's access list, as kervistest-settings --system
; gives it too (system/settingsfile/sharedsettings_windows.cpp): SYSTEM and Administrators
; full control, Users read and run, for the folder and all it holds; protected,
; so nothing of %PROGRAMDATA%'s own list, which lets every user create files,
; is inherited.
!define SETTINGS_ACCESS "D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"
!define ADMINISTRATORS_SID "S-1-5-32-544"
!define ERROR_ALREADY_EXISTS 183

Name "Kervistest"
Caption "Kervistest ${VERSION}"
OutFile "${OUTFILE}"
; Program Files alone: its access list lets only administrators change what
; is in it, while a folder elsewhere (C:\Kervistest) inherits "Authenticated
; Users: Modify" from C:\, and any user could then replace a DLL that every
; user runs. So there is no folder to choose, and /D= naming another one is
; refused, as is a copy that an earlier installer put elsewhere.
InstallDir "$PROGRAMFILES64\Kervistest"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Kervistest ${VERSION}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the one shown on a system in neither language.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString NeedsAdministrator ${LANG_RUSSIAN} "Kervistest устанавливается для всех пользователей: запустите установщик от имени администратора."
LangString NeedsAdministrator ${LANG_ENGLISH} "Kervistest is installed for every user: run the installer as an administrator."
LangString OnlyProgramFiles ${LANG_RUSSIAN} "Kervistest устанавливается только в $PROGRAMFILES64\Kervistest, где файлы программы меняют одни администраторы, а не в $INSTDIR. Не указывайте /D=; установку в другой папке сначала удалите."
LangString OnlyProgramFiles ${LANG_ENGLISH} "Kervistest is installed into $PROGRAMFILES64\Kervistest alone, where only administrators change the program's files, not into $INSTDIR. Leave out /D=; remove an installation in another folder first."
LangString SettingsFolderFailed ${LANG_RUSSIAN} "Папку настроек $APPDATA\Kervistest не удалось создать или отдать администраторам (ошибка $1). Удалите её и запустите установку снова."
LangString SettingsFolderFailed ${LANG_ENGLISH} "The settings folder $APPDATA\Kervistest could not be created or given to the administrators (error $1). Delete it and run the installer again."

; The setup's own file properties; Windows wants four numbers.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Kervistest"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Kervistest ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Kervistest developers, MIT licence"

!macro RequireAdministrator
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
        MessageBox MB_ICONSTOP "$(NeedsAdministrator)" /SD IDOK
        ; ERROR_ELEVATION_REQUIRED
        SetErrorLevel 740
        Quit
    ${EndIf}
!macroend

Function .onInit
    !insertmacro RequireAdministrator
    SetShellVarContext all
    ${If} "$INSTDIR" != "$PROGRAMFILES64\Kervistest"
        MessageBox MB_ICONSTOP "$(OnlyProgramFiles)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

; %PROGRAMDATA%\Kervistest, where kervistest-settings --system writes the
; settings every user reads: created with its access list, so that no user can
; put a file into it first. A folder that is there already, left by an earlier
; version or made by a user, gets the list and Administrators as its owner; a
; file in it that a user made stays that user's, and the program passes it
; over. The uninstaller leaves the folder.
Function SecureSettingsFolder
    StrCpy $8 "${SETTINGS_ACCESS}"
    System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w r8, i 1, *p .r2, p 0) i .r0 ?e'
    Pop $1
    ${If} $0 == 0
        Goto failed
    ${EndIf}
    ; SECURITY_ATTRIBUTES: its length, padding, the descriptor, bInheritHandle.
    System::Call '*(i 24, i 0, p r2, i 0, i 0) p .r3'
    System::Call 'kernel32::CreateDirectoryW(w "$APPDATA\Kervistest", p r3) i .r0 ?e'
    Pop $1
    System::Free $3
    ${If} $0 == 0
    ${AndIf} $1 == ${ERROR_ALREADY_EXISTS}
        StrCpy $8 "${ADMINISTRATORS_SID}"
        System::Call 'advapi32::ConvertStringSidToSidW(w r8, *p .r4) i .r0 ?e'
        Pop $1
        ${If} $0 != 0
            System::Call 'advapi32::GetSecurityDescriptorDacl(p r2, *i .r5, *p .r6, *i .r7) i .r0 ?e'
            Pop $1
        ${EndIf}
        ${If} $0 != 0
            ; SE_FILE_OBJECT; OWNER, DACL and PROTECTED_DACL_SECURITY_INFORMATION.
            System::Call 'advapi32::SetNamedSecurityInfoW(w "$APPDATA\Kervistest", i 1, i 0x80000005, p r4, p 0, p r6, p 0) i .r1'
            ${If} $1 == 0
                StrCpy $0 1
            ${Else}
                StrCpy $0 0
            ${EndIf}
        ${EndIf}
        System::Call 'kernel32::LocalFree(p r4)'
    ${EndIf}
    System::Call 'kernel32::LocalFree(p r2)'
    ${If} $0 != 0
        Return
    ${EndIf}
failed:
    MessageBox MB_ICONSTOP "$(SettingsFolderFailed)" /SD IDOK
    SetErrorLevel 1
    Abort
FunctionEnd

Function un.onInit
    !insertmacro RequireAdministrator
    SetShellVarContext all
FunctionEnd

Section "Kervistest"
    SectionIn RO
    Call SecureSettingsFolder
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; The program writes tester.html into the folder it starts in, and no
    ; user may write into Program Files: the entry starts it in the user's
    ; own folder, as the shell expands the variable at each start.
    StrCpy $OUTDIR "%USERPROFILE%"
    CreateShortcut "$SMPROGRAMS\Kervistest.lnk" "$INSTDIR\kervistest.exe" "" \
        "$INSTDIR\kervistest.exe" 0 SW_SHOWNORMAL "" "Kervistest"
    SetOutPath "$INSTDIR"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kervistest"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Kervistest"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kervistest.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    ; Only what the installer put there: the settings folder, the settings
    ; files and any tester.html belong to the users.
    Delete "$SMPROGRAMS\Kervistest.lnk"
    !insertmacro UninstallFiles
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
