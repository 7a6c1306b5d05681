@echo off
rem Registers the COM servers of this folder for the programs beside them: the video
rem decoder Drummaveltz.dll, the audio codec AudioCodec.dll and the image-save component
rem ImageSave.dll. "register.cmd /u" unregisters them. Run it once after copying the folder.
setlocal
cd /d "%~dp0"
set FAILED=0
for %%D in (Drummaveltz.dll AudioCodec.dll ImageSave.dll) do (
    regsvr32 /s %1 "%~dp0%%D"
    if errorlevel 1 (
        echo register.cmd: regsvr32 %1 %%D failed
        set FAILED=1
    ) else (
        echo register.cmd: %%D done
    )
)
exit /b %FAILED%
