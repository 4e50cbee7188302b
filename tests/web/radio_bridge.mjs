// The far end of the fake serial port: a virtual radio on a pseudo-terminal
// and a WebSocket on 127.0.0.1 whose bytes go to it and back. Each opening
// of the port is one WebSocket connection and one socat on the terminal, in
// raw mode, as a serial driver would hand the bytes over.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { WebSocketServer } from 'ws';

/** Resolves with the first line `child` prints, or fails after `ms`. */
async function firstLine(child, what, ms = 10000) {
  const lines = createInterface({ input: child.stdout });
  let timer;
  const limit = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`no ${what} within ${ms} ms`)), ms);
  });
  try {
    const [line] = await Promise.race([once(lines, 'line'), limit]);
    return line.trim();
  } finally {
    clearTimeout(timer);
    lines.close();
  }
}

/**
 * Starts a virtual radio (`args` as zt640hn-radio takes them) and the
 * WebSocket bridge to it. `stop()` ends both.
 */
export async function startRadio(radioProgram, args = []) {
  const radio = spawn(radioProgram, ['--pty', ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  const device = await firstLine(radio, 'pseudo-terminal from the virtual radio');
  radio.stdout.resume();

  const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  await once(server, 'listening');
  const links = new Set();
  server.on('connection', (socket) => {
    const line = spawn('socat', ['-b', '4096', '-', `${device},raw,echo=0`], { stdio: ['pipe', 'pipe', 'ignore'] });
    links.add(line);
    line.stdout.on('data', (bytes) => socket.send(bytes));
    socket.on('message', (bytes) => line.stdin.write(bytes));
    socket.on('close', () => line.kill());
    line.on('exit', () => {
      links.delete(line);
      socket.close();
    });
  });

  return {
    device,
    url: `ws://127.0.0.1:${server.address().port}/`,
    async stop() {
      for (const line of links) line.kill();
      for (const client of server.clients) client.terminate();
      await new Promise((done) => server.close(done));
      if (radio.exitCode === null && radio.signalCode === null) {
        const exited = once(radio, 'exit');
        radio.kill();
        // A radio that does not end on SIGTERM within 5 s is killed.
        const timer = setTimeout(() => radio.kill('SIGKILL'), 5000);
        await exited;
        clearTimeout(timer);
      }
    },
  };
}
