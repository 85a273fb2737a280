; SPDX-License-Identifier: MIT
; The Windows installer: Kervistest for every user of the machine, in Program
; Files, with a Start-menu entry and an uninstaller listed among the installed
; programs. /S installs (and Uninstall.exe /S removes) without a question.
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

Name "Kervistest"
Caption "Kervistest ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kervistest"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Kervistest ${VERSION}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the one shown on a system in neither language.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString NeedsAdministrator ${LANG_RUSSIAN} "Kervistest устанавливается для всех пользователей: запустите установщик от имени администратора."
LangString NeedsAdministrator ${LANG_ENGLISH} "Kervistest is installed for every user: run the installer as an administrator."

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
FunctionEnd

Function un.onInit
    !insertmacro RequireAdministrator
    SetShellVarContext all
FunctionEnd

Section "Kervistest"
    SectionIn RO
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
    ; Only what the installer put there: the settings files and any
    ; tester.html belong to the users.
    Delete "$SMPROGRAMS\Kervistest.lnk"
    !insertmacro UninstallFiles
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
