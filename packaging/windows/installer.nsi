; The Windows installer (makensis, from scripts/windows):
;   makensis -DVERSION=1.0 -DSOURCE=<folder with the program, fennrath.db3, LIZENZ.txt and the .ico>
;            -DOUTFILE=<setup.exe> installer.nsi
; German pages in the familiar "Du" the program speaks (NSIS's German strings, changed so, in
; nsis/); for the current user (their own programs folder) or, as an administrator, for
; all users (Program Files). The sample game database goes into the system's data folder
; (C:\ProgramData\velmarrozedide), where an installed program looks for it, and never next to
; the program, so that the installed program is not taken for a portable folder and keeps its
; settings in the user's folder. /S installs and uninstalls silently; /AllUsers and
; /CurrentUser choose without asking; /Desktop puts a shortcut on the desktop in a silent
; install (otherwise a box on the last page, not ticked, offers it).
; A 64-bit installer for the 64-bit program (and Wine without its 32-bit part runs it).
Target amd64-unicode
SetCompressor /SOLID lzma

!define APPNAME "Velmar Viridizoreriruzedi"
!define EXENAME "velmarrozedide.exe"
!define PUBLISHER "Velmar-Viridizoreriruzedi-Entwickler"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\velmarrozedide"
; FOLDERID_ProgramData
!define PROGRAMDATA_ID "{62AB5D82-FDC1-4DC3-A9DD-070D1D495D97}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APPNAME}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
; The uninstaller finds the mode it was installed in by this value (HKLM: all users).
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

Name "${APPNAME}"
OutFile "${OUTFILE}"
BrandingText "${APPNAME} ${VERSION}"
!define MUI_ICON "${SOURCE}\velmarrozedide.ico"
!define MUI_UNICON "${SOURCE}\velmarrozedide.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXENAME}"
; The box for a desktop shortcut, on the place of the finish page's "read me" box.
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Verknüpfung auf dem Desktop anlegen"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut
; The MIT licence asks for no consent: the page only shows it.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Die Lizenz musst Du nicht annehmen; sie gilt, wenn Du das Programm weitergibst. $(^ClickNext)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(^NameDA) wird von Deinem Computer entfernt. Deine Einstellungen und eine eigene Spieldatenbank in Deinem Ordner %LOCALAPPDATA%\velmarrozedide bleiben erhalten."

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "${APPNAME}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "${APPNAME} – Installation"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}. MIT-Lizenz."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LIZENZ.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGEEX "${__FILEDIR__}\nsis" "German"

Var DataFolder

Function .onInit
    SetRegView 64
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function CreateDesktopShortcut
    CreateShortcut "$DESKTOP\${APPNAME}.lnk" "$INSTDIR\${EXENAME}" "" "$INSTDIR\${EXENAME}" 0
FunctionEnd

; A silent install has no finish page: /Desktop asks for the shortcut there.
Function .onInstSuccess
    ${If} ${Silent}
        ${GetOptions} $CMDLINE "/Desktop" $0
        ${IfNot} ${Errors}
            Call CreateDesktopShortcut
        ${EndIf}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Programm"
    SetOutPath "$INSTDIR"
    File "${SOURCE}\${EXENAME}"
    File "${SOURCE}\LIZENZ.txt"
    WriteUninstaller "$INSTDIR\Deinstallieren.exe"

    GetKnownFolderPath $DataFolder ${PROGRAMDATA_ID}
    SetOutPath "$DataFolder\velmarrozedide"
    File "${SOURCE}\fennrath.db3"
    SetOutPath "$INSTDIR"

    CreateShortcut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\${EXENAME}" "" "$INSTDIR\${EXENAME}" 0

    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayName" "${APPNAME}"
    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\${EXENAME},0"
    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTKEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTKEY}" "UninstallString" '"$INSTDIR\Deinstallieren.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\Deinstallieren.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTKEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "$DataFolder\velmarrozedide" "/M=fennrath.db3 /S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegDWORD SHCTX "${UNINSTKEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put there. The settings in the user's folder
; (%LOCALAPPDATA%\velmarrozedide\velmarrozedide.cfg) stay, as does any game database of the
; user's own there.
Section "Uninstall"
    Delete "$INSTDIR\${EXENAME}"
    Delete "$INSTDIR\LIZENZ.txt"
    Delete "$INSTDIR\Deinstallieren.exe"
    RMDir "$INSTDIR"

    GetKnownFolderPath $DataFolder ${PROGRAMDATA_ID}
    Delete "$DataFolder\velmarrozedide\fennrath.db3"
    RMDir "$DataFolder\velmarrozedide"

    Delete "$SMPROGRAMS\${APPNAME}.lnk"
    Delete "$DESKTOP\${APPNAME}.lnk"
    DeleteRegKey SHCTX "${UNINSTKEY}"
SectionEnd
