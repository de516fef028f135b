// Drives the developer tool's `batch` subcommand: one process answers any
// number of tab-separated commands, each answer ended by a line "end".
import { spawn } from 'node:child_process';

export class EngineTool {
  constructor(path) {
    this.path = path;
    this.child = spawn(path, ['batch'], { stdio: ['pipe', 'pipe', 'pipe'] });
    this.child.stdout.setEncoding('utf8');
    this.child.stderr.setEncoding('utf8');
    this.pending = []; // { left, answers, current, resolve, reject }
    this.partial = '';
    this.stderr = '';
    this.exited = null;
    this.child.stdout.on('data', (chunk) => this.#read(chunk));
    this.child.stderr.on('data', (chunk) => {
      this.stderr += chunk;
    });
    this.child.stdin.on('error', () => {}); // reported through 'exit' below
    this.child.on('error', (error) => this.#fail(`cannot run ${path}: ${error.message}`));
    this.child.on('exit', (code, signal) => {
      this.exited = { code, signal };
      if (this.pending.length)
        this.#fail(
          `${path} batch ended (status ${code}, signal ${signal}) with answers outstanding` +
            (this.stderr ? `; its stderr:\n${this.stderr}` : ''),
        );
    });
  }

  // Sends the commands (each an array of words: subcommand and arguments)
  // and resolves with one array of answer lines per command.
  run(commands) {
    if (commands.length === 0) return Promise.resolve([]);
    for (const words of commands)
      for (const word of words)
        if (/[\t\n\r]/.test(word)) throw new Error(`argument with a tab or newline: ${word}`);
    return new Promise((resolve, reject) => {
      if (this.exited) {
        reject(new Error(`${this.path} batch is no longer running`));
        return;
      }
      this.pending.push({ left: commands.length, answers: [], current: [], resolve, reject });
      this.child.stdin.write(commands.map((words) => words.join('\t') + '\n').join(''));
    });
  }

  async close() {
    if (this.exited) return this.exited;
    const done = new Promise((resolve) =>
      this.child.on('exit', (code, signal) => resolve({ code, signal })),
    );
    this.child.stdin.end();
    return done;
  }

  #read(chunk) {
    const lines = (this.partial + chunk).split('\n');
    this.partial = lines.pop();
    for (const line of lines) {
      const request = this.pending[0];
      if (!request) continue;
      if (line === 'end') {
        request.answers.push(request.current);
        request.current = [];
        if (--request.left === 0) {
          this.pending.shift();
          request.resolve(request.answers);
        }
      } else {
        request.current.push(line);
      }
    }
  }

  #fail(message) {
    const error = new Error(message);
    for (const request of this.pending.splice(0)) request.reject(error);
  }
}
