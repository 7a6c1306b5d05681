#!/usr/bin/env python3
"""No message box raised from a link, data, decode, audio or timer thread.

A box belongs to the window that owns the state: a worker thread posts to it and that
window raises the box on the main thread. This check lists every call of AfxMessageBox,
MessageBox, MessageBoxA and MessageBoxW in Ostrevane/, Skellandrio/ and Drummaveltz/ and
fails for the calls that sit in code that runs on a worker thread, by the table below:

  - a file named alone: all of its code runs on worker threads (thread bodies and what
    only they call: the link classes, the packet handler, the demultiplexer, the audio
    player, the decoder server);
  - a file with function names: only those functions do (CVideoWnd's decode thread beside
    its window procedure, the site's decode-thread callbacks beside its window).

Its limits: it is a grep and a table, not a call graph. A call is matched by its name on
a line (comments are skipped, a call split over lines is found by its first line); the
function a call sits in is the last line before it that starts in column 0 and names
"Class::Function(" (the Allman style of this code). A worker function in a file the table
does not name, or a main-thread function that a worker thread reaches through a helper in
another file, is not seen: the table must follow the code when a thread body moves. Every
other call is listed as main-thread, so that a reader can check the table against them.

Exit status 0 when no call sits in worker code, 1 otherwise; -v lists the main-thread calls
too.
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = ["Ostrevane", "Skellandrio", "Drummaveltz"]
BOX_CALL = re.compile(r"\b(AfxMessageBox|MessageBox|MessageBoxA|MessageBoxW)\s*\(")
FUNCTION_START = re.compile(r"^[A-Za-z_].*?\b([A-Za-z_]\w*)::(~?[A-Za-z_]\w*)\s*\(")

# Code that runs on worker threads: a folder or file (all of it), or a file and the
# functions of it that do. Paths are relative to the repository's root.
WORKER_CODE = {
    # The network source: log-on, control and data links, each on a thread of its own.
    "Ostrevane/Source/CLinkWorker.cpp": None,
    "Ostrevane/Source/CLogonLink.cpp": None,
    "Ostrevane/Source/CControlLink.cpp": None,
    "Ostrevane/Source/CDataLink.cpp": None,
    "Ostrevane/Source/CLinkFraming.cpp": None,
    "Ostrevane/Source/CLinkState.cpp": None,
    "Ostrevane/Source/CSyncSocket.cpp": None,
    "Ostrevane/Source/CYRBSource.cpp": None,
    # The recorded-file source reads on a thread of its own too.
    "Ostrevane/StreamFile/CYRBFileSource.cpp": None,
    "Ostrevane/StreamFile/CStreamFileWriter.cpp": None,
    # The stream front end and what it feeds, on the data thread.
    "Ostrevane/DEMUX/CDemux.cpp": None,
    "Ostrevane/DEMUX/CYRBDemux.cpp": None,
    "Ostrevane/Site/CStreamIntake.cpp": None,
    "Ostrevane/Session/CSiteEventQueue.cpp": None,
    "Ostrevane/Session/CFrameQueue.cpp": None,
    # The decode thread's read callbacks over the frame queue.
    "Ostrevane/Session/CSiteFeed.cpp": None,
    # The multimedia-timer callbacks (their own threads).
    "Ostrevane/Session/CSiteClockTimer.cpp": None,
    "Ostrevane/Timers/CMMTimer.cpp": None,
    "Ostrevane/Timers/CMultimediaTimer.cpp": None,
    "Ostrevane/Timers/PeriodicSystemTimer.cpp": None,
    # The audio player: created and fed on the data thread, refilled on its timer's thread.
    "Ostrevane/audio/CAudioPlay.cpp": None,
    "Ostrevane/audio/CAudioRender.cpp": None,
    "Ostrevane/audio/CKeList.cpp": None,
    # The site's ports on worker threads: the stream intake's host and the audio fault
    # report (data thread), the feed's host (decode thread), the timers' and dial-up link's
    # host (timer threads), the sound the front end plays (data thread); the display's
    # picture hook (the handing pane's decode thread) and the commands' priority raise.
    "Ostrevane/Site/CSiteIntakePort.cpp": None,
    "Ostrevane/Site/CSiteFeedPort.cpp": None,
    "Ostrevane/Site/CSiteTimerPort.cpp": None,
    "Ostrevane/Site/CSiteAudio.cpp": None,
    "Ostrevane/Site/CSiteDisplay.cpp": ["HandOnPicture"],
    "Ostrevane/Site/CSiteCommandPort.cpp": ["RaiseDecodePriority"],
    # The pane's decode thread: its body, the decoder's callbacks, pacing and the hook.
    "Ostrevane/Video/CPaneDecodeThread.cpp": None,
    # A picture handed over from another pane's decode thread.
    "Ostrevane/Video/CPendingHandOver.cpp": None,
    # The pane's side of its decode thread (IPaneDecodeHost) and the drawing it does, and
    # the copy of a picture another pane's decode thread hands over.
    "Ostrevane/Video/CVideoWnd.cpp": [
        "OnStreamStarting", "OnStreamStopping", "OnStreamEnded", "OnDecoderOpening", "OnDecoderReady",
        "ForgetPlanes", "PresentDecoded", "DrawOwnPicture", "KeepDroppedPlanes", "ApplyPictureSize",
        "ConvertLastPlanes", "DrawPictureBits", "DrawLogo", "DrawCurrent",
        "PresentFrame", "FinishComposition",
    ],
    "Ostrevane/Video/CPanePresenter.cpp": None,
    "Ostrevane/Video/CPaneComposition.cpp": None,
    "Ostrevane/Video/CPaneConvertedPicture.cpp": None,
    "Ostrevane/Video/CPaneHandOver.cpp": None,
    "Ostrevane/Video/CVideoDraw.cpp": None,
    "Ostrevane/Video/CDDraw.cpp": None,
    "Ostrevane/Video/CHandOverCopy.cpp": None,
    "Ostrevane/Video/CPaneFrameBuffer.cpp": None,
    # The decoder server runs on the decode thread that calls it.
    "Drummaveltz": None,
    # The two-way audio program: the listener's accept, peer and send threads, the
    # receiver's thread, the send queue between them.
    "Skellandrio/CAudioListener.cpp": [
        "AcceptThreadProc", "AcceptLoop", "AcceptOne", "IsAllowed", "RegisterPeer", "ReapEndedPeers",
        "PeerThreadProc", "SendThreadProc", "ServePeer", "SendToPeer",
    ],
    "Skellandrio/CAudioReceiver.cpp": None,
    "Skellandrio/AudioSendQueue.cpp": None,
}


def worker_functions(relative):
    """None: not worker code; True: the whole file; a list: those functions."""
    for key, functions in WORKER_CODE.items():
        if relative == key or relative.startswith(key + "/"):
            return True if functions is None else functions
    return None


def box_calls(path):
    """(line number, enclosing function or "", line) of every box call in path."""
    calls = []
    function = ""
    in_comment = False
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = FUNCTION_START.match(line)
        if match:
            function = match.group(2)
        code = line
        if in_comment:
            if "*/" not in code:
                continue
            code = code.split("*/", 1)[1]
            in_comment = False
        code = code.split("//", 1)[0]
        if "/*" in code:
            before, _, after = code.partition("/*")
            in_comment = "*/" not in after
            code = before + (after.split("*/", 1)[1] if not in_comment else "")
        if BOX_CALL.search(code):
            calls.append((number, function, line.strip()))
    return calls


def main():
    verbose = "-v" in sys.argv[1:]
    stale = []
    for key, functions in WORKER_CODE.items():
        if not (ROOT / key).exists():
            stale.append(key)
            continue
        # A function the table names must still be defined in its file.
        for function in functions or []:
            defined = re.compile(r"^[A-Za-z_].*?::" + re.escape(function) + r"\s*\(", re.M)
            if not defined.search((ROOT / key).read_text(errors="replace")):
                stale.append(f"{key} {function}")
    if stale:
        for key in stale:
            print(f"check-worker-boxes: the table names {key}, which is gone: update the table")
        return 1

    worker_hits = []
    main_hits = []
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            relative = path.relative_to(ROOT).as_posix()
            functions = worker_functions(relative)
            for number, function, text in box_calls(path):
                on_worker = functions is True or (isinstance(functions, list) and function in functions)
                (worker_hits if on_worker else main_hits).append((relative, number, function, text))

    for relative, number, function, text in worker_hits:
        where = f" in {function}" if function else ""
        print(f"{relative}:{number}{where}: a box on a worker thread: {text}")
    if verbose:
        for relative, number, function, text in main_hits:
            where = f" in {function}" if function else ""
            print(f"{relative}:{number}{where}: main thread: {text}")
    print(f"check-worker-boxes: {len(worker_hits)} box call(s) in worker code, "
          f"{len(main_hits)} on the main thread")
    return 1 if worker_hits else 0


if __name__ == "__main__":
    sys.exit(main())
