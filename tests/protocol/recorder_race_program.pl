#!/usr/bin/env perl
# The program that tests/protocol/recorder_race.sh runs under the recorder.
# It writes its id into the file named by $READY once it has started, then:
#
#   recorder_race_program.pl exit STATUS SECONDS    exits with STATUS
#   recorder_race_program.pl signal NAME SECONDS    kills itself with NAME
#   recorder_race_program.pl on SIGNAL STATUS       exits with STATUS on SIGNAL
#   recorder_race_program.pl echo STATUS SECONDS    copies a line of its input
#                                                   to its output, exits STATUS
#
# after SECONDS (a fraction). Perl, not bash: under a storm of INTs bash can
# end up sending itself INT for ever even with INT ignored, as it sets a
# handler of its own for a moment around each wait; a Perl program leaves INT
# as it came (ignored) unless it catches it.
use strict;
use warnings;

my ($mode, $what, $value) = @ARGV;
# The handler is in place before the test learns that the program runs, so
# that the signal it then sends always finds it. Once is enough: a second
# signal must not end it as Perl exits.
$SIG{$what} = sub { $SIG{$what} = 'IGNORE'; exit $value } if $mode eq 'on';
open(my $ready, '>', $ENV{READY}) or die "cannot write \$READY: $!\n";
print $ready "$$\n";
close($ready) or die "cannot write \$READY: $!\n";

sub pause { select(undef, undef, undef, $_[0]) }

if ($mode eq 'exit') {
    pause($value);
    exit $what;
} elsif ($mode eq 'signal') {
    pause($value);
    kill $what, $$;
    pause(10);
    exit 1;
} elsif ($mode eq 'on') {
    pause(10) for 1 .. 6;
    exit 1;
} elsif ($mode eq 'echo') {
    my $line = <STDIN> // '';
    chomp $line;
    pause($value);
    $| = 1;
    print "echo: $line\n";
    exit $what;
}
die "unknown mode $mode\n";
