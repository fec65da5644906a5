; The Kalendo installer: per user, without administrator rights. The program goes into a folder named
; Kalend beside the clinic's sibling program, whose settings file Kinemo.INI it reads from the folder above
; its own; the database stays in its subfolder data, which uninstalling keeps.
; makensis -DVERSION=2.0 -DSOURCE=<folder with kalendo.exe and what it needs> -DOUTFILE=<setup.exe> kalendo.nsi
; The program is 64-bit: so is its installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

Name "Kalendo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Kinemo\Kalend"
InstallDirRegKey HKCU "Software\Kalendo" "InstallDir"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kalendo.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Czech"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalendo"

Section "Kalendo"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  CreateDirectory "$INSTDIR\data"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Kalendo.lnk" "$INSTDIR\kalendo.exe"
  WriteRegStr HKCU "Software\Kalendo" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kalendo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Everything the installer wrote goes; the data folder (the database, backups) stays with the clinic.
Section "Uninstall"
  Delete "$SMPROGRAMS\Kalendo.lnk"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\Kalendo.rav"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\sqldrivers"
  RMDir /r "$INSTDIR\translations"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Kalendo"
SectionEnd
