// XmmCanaryCall (see XmmCanaryCall.h), in GNU assembler for the Windows x64 convention:
// rcx = pfn, rdx = pArgument, r8 = before, r9 = after.
#include "XmmCanaryCall.h"

#if defined(__x86_64__)

// Frame: rbx, rsi, rdi pushed (the stack is then 16-byte aligned), then 32 bytes of home
// space for the callee and 160 bytes where the caller's xmm6-xmm15 wait.
asm(R"(
    .text
    .globl XmmCanaryCall
    .def XmmCanaryCall; .scl 2; .type 32; .endef
XmmCanaryCall:
    pushq %rbx
    pushq %rsi
    pushq %rdi
    subq $192, %rsp
    movdqa %xmm6, 32(%rsp)
    movdqa %xmm7, 48(%rsp)
    movdqa %xmm8, 64(%rsp)
    movdqa %xmm9, 80(%rsp)
    movdqa %xmm10, 96(%rsp)
    movdqa %xmm11, 112(%rsp)
    movdqa %xmm12, 128(%rsp)
    movdqa %xmm13, 144(%rsp)
    movdqa %xmm14, 160(%rsp)
    movdqa %xmm15, 176(%rsp)
    movq %r9, %rsi
    movdqu 0(%r8), %xmm6
    movdqu 16(%r8), %xmm7
    movdqu 32(%r8), %xmm8
    movdqu 48(%r8), %xmm9
    movdqu 64(%r8), %xmm10
    movdqu 80(%r8), %xmm11
    movdqu 96(%r8), %xmm12
    movdqu 112(%r8), %xmm13
    movdqu 128(%r8), %xmm14
    movdqu 144(%r8), %xmm15
    movq %rcx, %rax
    movq %rdx, %rcx
    call *%rax
    movdqu %xmm6, 0(%rsi)
    movdqu %xmm7, 16(%rsi)
    movdqu %xmm8, 32(%rsi)
    movdqu %xmm9, 48(%rsi)
    movdqu %xmm10, 64(%rsi)
    movdqu %xmm11, 80(%rsi)
    movdqu %xmm12, 96(%rsi)
    movdqu %xmm13, 112(%rsi)
    movdqu %xmm14, 128(%rsi)
    movdqu %xmm15, 144(%rsi)
    movdqa 32(%rsp), %xmm6
    movdqa 48(%rsp), %xmm7
    movdqa 64(%rsp), %xmm8
    movdqa 80(%rsp), %xmm9
    movdqa 96(%rsp), %xmm10
    movdqa 112(%rsp), %xmm11
    movdqa 128(%rsp), %xmm12
    movdqa 144(%rsp), %xmm13
    movdqa 160(%rsp), %xmm14
    movdqa 176(%rsp), %xmm15
    addq $192, %rsp
    popq %rdi
    popq %rsi
    popq %rbx
    ret

    .globl XmmClobberingCallee
    .def XmmClobberingCallee; .scl 2; .type 32; .endef
XmmClobberingCallee:
    pcmpeqd %xmm6, %xmm6
    pcmpeqd %xmm7, %xmm7
    pcmpeqd %xmm8, %xmm8
    pcmpeqd %xmm9, %xmm9
    pcmpeqd %xmm10, %xmm10
    pcmpeqd %xmm11, %xmm11
    pcmpeqd %xmm12, %xmm12
    pcmpeqd %xmm13, %xmm13
    pcmpeqd %xmm14, %xmm14
    pcmpeqd %xmm15, %xmm15
    xorl %eax, %eax
    ret
)");

#endif
