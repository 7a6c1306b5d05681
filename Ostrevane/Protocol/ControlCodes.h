#pragma once
// The codes of the control protocol: requests the client sends, the recorder's replies
// (0xA0000000 combined with the request's code) and the recorder's own notifications. Every
// message starts with the 12-byte header of three big-endian words: Code, Status, Length.
//
// These are the only names of these codes in the program; use them everywhere.

#include "FrameworkBase.h"

// Requests (CYRBProtocol::BuildRequest knows each one's payload).
const DWORD ControlRequestRecorderReady = 0x3;
const DWORD ControlRequestOpenLive = 0x20001;
const DWORD ControlRequestOpenPlayback = 0x20003;
const DWORD ControlRequestChannelByte = 0x20004;
const DWORD ControlRequestStart = 0x20006;       // the go-ahead after which the recorder sends stream data
const DWORD ControlRequestSeek = 0x20007;
const DWORD ControlRequestPause = 0x20008;       // payload 0 holds the stream, non-zero lets it run
const DWORD ControlRequestFileList = 0x60001;
const DWORD ControlRequestVodScan = 0x60005;
const DWORD ControlRequestVodPlay = 0x60007;
const DWORD ControlRequestCamera1 = 0x30201;
const DWORD ControlRequestCamera2 = 0x30202;
const DWORD ControlRequestCamera5 = 0x30205;
const DWORD ControlRequestCamera6 = 0x30206;
const DWORD ControlRequestCamera7 = 0x30207;
const DWORD ControlRequestCameraSetup = 0x30208;
const DWORD ControlRequestDevice1 = 0x30401;
const DWORD ControlRequestDevice3 = 0x30403;
const DWORD ControlRequestAuxOutput = 0x30601;
const DWORD ControlRequestAuxOutput2 = 0x30602;
const DWORD ControlRequestKeepAlive = 0x7F0001;

// A reply's code is this flag combined with the request's code.
const DWORD ControlReplyFlag = 0xA0000000;

// Replies that are parsed into the protocol object's state.
const DWORD ControlReplyRecorderInfo = 0xA0000002;  // the first message of the control link
const DWORD ControlReplyRecorderReady = 0xA0000003;
const DWORD ControlReplySeek = 0xA0020007;
const DWORD ControlReplyCameraSetup = 0xA0030208;
const DWORD ControlReplyDevice1 = 0xA0030401;
const DWORD ControlReplyAuxOutput2 = 0xA0030602;    // not parsed: the device bytes stay as they stood
const DWORD ControlReplyFileList = 0xA0060001;
const DWORD ControlReplyVodScan = 0xA0060005;
const DWORD ControlReplyVodPlay = 0xA0060007;

// Messages that carry stream bytes and pass through the parser untouched (the stream front
// end walks their data part).
const DWORD ControlMessageStream1 = 0x20101;        // stream restart; data from byte 13
const DWORD ControlMessageStream2 = 0x20102;        // live stream unit; data from byte 13
const DWORD ControlReplyOpenLive = 0xA0020001;      // the stream's header block; data from byte 12
const DWORD ControlReplyOpenPlayback = 0xA0020003;  // a reply word, then the file's start; data from byte 16
const DWORD ControlReplyVodStream1 = 0xA0060003;    // playback stream bytes; data from byte 12
const DWORD ControlReplyVodStream2 = 0xA0060004;    // playback stream bytes; data from byte 12

// Notifications the recorder sends on its own (on the data link).
const DWORD NotifyAlarmA = 0x50001;
const DWORD NotifyAlarmB = 0x50003;
const DWORD NotifyCameraConnection = 0x50101;
const DWORD NotifyWatchMode = 0x50102;
const DWORD NotifyChannelState = 0x50103;
const DWORD NotifyVideoLoss = 0x50104;
const DWORD NotifyReconnect = 0x50201;
const DWORD NotifyRecordingStarted = 0x50301;
const DWORD NotifyRecordingStopped = 0x50302;
const DWORD NotifyRecordStatus = 0x50401;
const DWORD NotifyCameraConnection2 = 0x50601;
const DWORD NotifyChannelListA = 0x50F02;
const DWORD NotifyChannelListB = 0x50F03;
const DWORD NotifyChannelUpdate = 0x50F04;

